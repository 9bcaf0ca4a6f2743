// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditSteps.h"

namespace gauntry {

namespace {

// The id that lets QUndoStack offer a value step the one pushed after it.
constexpr int ValueStepId = 1;

} // namespace

TValueStep::TValueStep(TStepView& view, const QString& name, const TValuePlace& place, int before,
                       int after, int run)
    : QUndoCommand(name), view_(view), place_(place), before_(before), after_(after), run_(run) {}

void TValueStep::undo() {
    view_.ShowValue(place_, before_);
}

void TValueStep::redo() {
    // Pushed once the user has changed the control: only a later redo has anything to show.
    if (made_) {
        made_ = false;
        return;
    }
    view_.ShowValue(place_, after_);
}

int TValueStep::id() const {
    return ValueStepId;
}

bool TValueStep::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TValueStep*>(other);
    if (!(next->place_ == place_) || next->run_ != run_)
        return false;
    after_ = next->after_;
    // Back where it started: the stack drops the step.
    setObsolete(after_ == before_);
    return true;
}

TRivalFollowStep::TRivalFollowStep(TStepView& view, const QString& name, TRivalFollowChange change)
    : QUndoCommand(name), view_(view), change_(std::move(change)) {}

void TRivalFollowStep::undo() {
    view_.ShowRivalFollow(change_, TChangeSide::Before);
}

void TRivalFollowStep::redo() {
    view_.ShowRivalFollow(change_, TChangeSide::After);
}

TDrawStep::TDrawStep(TStepView& view, const QString& name, TDrawChange change)
    : QUndoCommand(name), view_(view), change_(std::move(change)) {}

void TDrawStep::undo() {
    view_.ShowDraw(change_, TChangeSide::Before);
}

void TDrawStep::redo() {
    view_.ShowDraw(change_, TChangeSide::After);
}

} // namespace gauntry
