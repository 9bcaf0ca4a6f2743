// SPDX-License-Identifier: GPL-3.0-or-later
// Edit, Randomize...: the core's draw applied to what the window shows, as one step of the
// history, and the draw in effect named in the status bar.

#include "Unit1.h"

#include "UserDialogs.h"

#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <QUndoStack>

namespace gauntry {

void TfrmMain::mnuRandomizeClick() {
    if (!document_.IsOpen())
        return;
    TRandomizeOptions suggested = nextDraw_;
    suggested.seed = NewSeed();
    std::optional<TRandomizeOptions> chosen = dialogs_.AskRandomize(this, suggested);
    if (!chosen)
        return;
    nextDraw_ = *chosen;
    chosen->lab = mnuLabFollows->isChecked();
    chosen->partner = mnuPartnerFollows->isChecked();
    // The draw starts from what Save would write now: the party on show goes into the image,
    // the Starter tab into a copy of it.
    SaveShownParty();
    const TRandomized draw = Randomize(ImageShown(), document_.Version(), *chosen);
    if (draw.error) {
        dialogs_.Warn(this, QString::fromStdString(*draw.error) +
                                QStringLiteral(". Nothing was changed."));
        return;
    }
    // The parties change in the image; the Starter tab's values in its controls, which Save
    // writes over the same bytes.
    TDrawChange change;
    change.bytes = ChangedBytes(document_.Image().Bytes(), draw.applied.image.Bytes());
    for (const auto& [field, value] : StarterTabValues(draw.applied.image)) {
        const int shown = FieldValue(fields_[static_cast<std::size_t>(field)]);
        if (shown != value)
            change.values.push_back({field, shown, value});
    }
    change.drawBefore = drawInEffect_;
    change.statusBefore = StatusPanel(1)->text();
    change.drawAfter = QString::fromStdString(DrawSummary(*chosen));
    document_.History().push(new TDrawStep(*this, QStringLiteral("Randomize"), std::move(change)));
}

std::vector<std::pair<int, int>> TfrmMain::StarterTabValues(const TRomImage& image) const {
    std::vector<std::pair<int, int>> values;
    const auto add = [&](const QWidget* control, int value) {
        // A byte of no species leaves its list as it is, as the loaders do.
        if (value == NoSpecies)
            return;
        for (std::size_t field = 0; field < fields_.size(); ++field)
            if (fields_[field].control == control)
                values.emplace_back(static_cast<int>(field), value);
    };
    if (IsYellowOpen()) {
        const TYellowOpening opening = ReadYellowOpeningSites(image);
        add(cmbywild, opening.oakCatch.species);
        add(txtoaklevel, opening.oakCatch.level);
        add(cmbfollow, opening.following);
        add(cmbystart, opening.heroStarter.species);
        add(txtystartlevel, opening.heroStarter.level);
        add(cmbyrivalstart, opening.rivalStarter.species);
        add(txtyrstartlevel, opening.rivalStarter.level);
        return values;
    }
    const TRedBlueStarters read = ReadStarterSites(image, document_.Version());
    const QComboBox* const starters[3] = {cmbStart1, cmbStart2, cmbStart3};
    const QComboBox* const rivals[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    const QSpinBox* const levels[3] = {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3};
    for (std::size_t i = 0; i < 3; ++i) {
        add(starters[i], read.starters[i]);
        add(rivals[i], read.firstBattle[i].species);
        add(levels[i], read.firstBattle[i].level);
    }
    add(txtstartlevel, read.starterLevel);
    return values;
}

void TfrmMain::ShowDraw(const TDrawChange& change, TChangeSide side) {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    if (!PutCommandBytes(change.bytes, side,
                         QStringLiteral("The rival's parties or the starters have changed "
                                        "since Randomize")))
        return;
    const bool before = side == TChangeSide::Before;
    for (const TDrawChange::TValue& value : change.values)
        ShowFieldValue(fields_[static_cast<std::size_t>(value.field)],
                       before ? value.before : value.after);
    if (IsYellowOpen()) {
        ShowFollowingNote();
    } else {
        NameCasesAfterStarters();
    }
    LoadShownParty();
    // Undone back to no draw, the panel says again what it said before, unless a battle's
    // offset has taken the draw's place since.
    const bool drawOnShow = StatusPanel(1)->text() == FirstPanelText(drawInEffect_);
    drawInEffect_ = before ? change.drawBefore : change.drawAfter;
    ShowDrawInEffect();
    if (drawInEffect_.isEmpty() && drawOnShow)
        StatusPanel(1)->setText(change.statusBefore);
}

void TfrmMain::ShowDrawInEffect() {
    // The text gives way to the battle's offset when the user picks a battle; the tooltip
    // keeps naming the draw. The seed comes first, so that it stays whole where the rest must
    // be cut short.
    SetFirstPanelTip({});
    if (!drawInEffect_.isEmpty())
        StatusPanel(1)->setText(FirstPanelText(drawInEffect_));
}

} // namespace gauntry
