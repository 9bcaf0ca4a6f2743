// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of the document's history. A step keeps only what it changed: one value of one
// control (with the rival battle it belongs to, for a member of a party), or the bytes and
// values that Edit, The Rival Follows the Starters or Edit, Randomize... rewrote. Undoing or
// redoing a step asks the window, through TStepView, to bring the value's place on show and
// put the value there.

#include "core/ApplyEdits.h"
#include "model/RivalBattles.h"

#include <QString>
#include <QUndoCommand>

#include <array>
#include <vector>

namespace gauntry {

// Where a value lives: one of the window's edited controls, and for a member of a rival's
// party the battle whose party the control showed.
struct TValuePlace {
    int field = 0;
    bool inBattle = false;
    TRivalBattle battle{0, NoCase, 0, 0};

    bool operator==(const TValuePlace& other) const {
        return field == other.field && inBattle == other.inBattle &&
               (!inBattle || battle.offset == other.battle.offset);
    }
};

// What The Rival Follows the Starters changed: species bytes of the parties in the image, and
// the first battle's species, which the Starter tab's controls hold until Save.
struct TRivalFollowChange {
    std::vector<TByteChange> bytes;
    std::array<int, 3> firstBattleBefore{};
    std::array<int, 3> firstBattleAfter{};
    QString note;         // a party that then holds one line twice (RepeatedLineNote), or empty
    QString statusBefore; // what the first status panel said
};

// What Edit, Randomize... changed: bytes of the image, the Starter tab's values, which its
// controls hold until Save, and the draw in effect.
struct TDrawChange {
    struct TValue {
        int field;
        int before;
        int after;
    };
    std::vector<TByteChange> bytes;
    std::vector<TValue> values;
    QString drawBefore; // empty: none
    QString drawAfter;
    QString statusBefore; // what the first status panel said
};

// What the steps need of the window.
class TStepView {
public:
    // Brings the place on show (its tab, and its battle with its case) and sets the value.
    virtual void ShowValue(const TValuePlace& place, int value) = 0;
    virtual void ShowRivalFollow(const TRivalFollowChange& change, TChangeSide side) = 0;
    virtual void ShowDraw(const TDrawChange& change, TChangeSide side) = 0;

protected:
    ~TStepView() = default;
};

// One value changed by the user. The changes that follow at once in the same place, while the
// user stays on that control (typing "42", arrowing through a list), make one step: `run`
// tells them apart from a later return to it.
class TValueStep : public QUndoCommand {
public:
    TValueStep(TStepView& view, const QString& name, const TValuePlace& place, int before,
               int after, int run);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    TStepView& view_;
    TValuePlace place_;
    int before_;
    int after_;
    int run_;
    bool made_ = true; // by the user, before the step was pushed
};

// One whole Edit, The Rival Follows the Starters.
class TRivalFollowStep : public QUndoCommand {
public:
    TRivalFollowStep(TStepView& view, const QString& name, TRivalFollowChange change);

    void undo() override;
    void redo() override;

private:
    TStepView& view_;
    TRivalFollowChange change_;
};

// One whole Edit, Randomize...
class TDrawStep : public QUndoCommand {
public:
    TDrawStep(TStepView& view, const QString& name, TDrawChange change);

    void undo() override;
    void redo() override;

private:
    TStepView& view_;
    TDrawChange change_;
};

} // namespace gauntry
