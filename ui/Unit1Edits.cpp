// SPDX-License-Identifier: GPL-3.0-or-later
// The tracking of edits: each user change of a value becomes a step of the document's
// history, Undo and Redo show a step where it belongs, and the unsaved mark compares what
// Save would write with the file.

#include "Unit1.h"

#include "UserDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QUndoStack>

namespace gauntry {

namespace {

// An edited control's value: a combo's selection, a spin edit's number.
int ValueShown(const QWidget* control) {
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex();
    return static_cast<const QSpinBox*>(control)->value();
}

void SetValueShown(QWidget* control, int value) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(value);
    else
        static_cast<QSpinBox*>(control)->setValue(value);
}

// A member's species that is not the party's own, the list's selection s left over from the
// party before, is the value -2 - (s + 1): it differs from the same species picked, so that
// undoing back to it leaves the byte of no species as it is.
int LeftOver(int selection) {
    return -3 - selection;
}
bool IsLeftOver(int value) {
    return value < -1;
}

} // namespace

TfrmMain::TQuietLoad::~TQuietLoad() {
    if (--window_.loading_ != 0)
        return;
    window_.RememberShownValues();
    ++window_.editRun_;
    window_.RefreshModified();
}

void TfrmMain::CollectFields() {
    const std::pair<QWidget*, const char*> named[] = {
        {cmbStart1, "PokéBall 1 Species"},
        {cmbStart2, "PokéBall 2 Species"},
        {cmbStart3, "PokéBall 3 Species"},
        {txtstartlevel, "Starter Level"},
        {cmbRStart1, "First Battle Case 1 Species"},
        {txtrstartlevel1, "First Battle Case 1 Level"},
        {cmbRStart2, "First Battle Case 2 Species"},
        {txtrstartlevel2, "First Battle Case 2 Level"},
        {cmbRStart3, "First Battle Case 3 Species"},
        {txtrstartlevel3, "First Battle Case 3 Level"},
        {cmbywild, "Oak's Catch Species"},
        {txtoaklevel, "Oak's Catch Level"},
        {cmbfollow, "Following Pokémon"},
        {cmbystart, "Hero's Starter Species"},
        {txtystartlevel, "Hero's Starter Level"},
        {cmbyrivalstart, "Rival's Starter Species"},
        {txtyrstartlevel, "Rival's Starter Level"},
    };
    for (const auto& [control, name] : named)
        fields_.push_back({control, QString::fromUtf8(name), -1, 0});
    for (int k = 0; k < MaxPartySize; ++k) {
        const auto member = static_cast<std::size_t>(k);
        fields_.push_back(
            {rivalSpecies_[member], QStringLiteral("Member %1 Species").arg(k + 1), k, 0});
        fields_.push_back(
            {rivalLevels_[member], QStringLiteral("Member %1 Level").arg(k + 1), k, 0});
    }
}

void TfrmMain::ConnectEditTracking() {
    for (int field = 0; field < int(fields_.size()); ++field) {
        QWidget* control = fields_[static_cast<std::size_t>(field)].control;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, field] { ValueEdited(field); });
        } else if (auto* level = qobject_cast<QSpinBox*>(control)) {
            connect(level, &QSpinBox::valueChanged, this, [this, field] { ValueEdited(field); });
            connect(level, &QSpinBox::editingFinished, this, [this] { ++editRun_; });
            // Its line edit would take Undo and Redo for its own text.
            level->installEventFilter(this);
        }
    }
    focusMoves_ = connect(qApp, &QApplication::focusChanged, this, [this] { ++editRun_; });
}

TfrmMain::~TfrmMain() {
    // The application and the window's own controls report focus leaving them while the
    // controls are destroyed, after this window's members: none of it may reach the window.
    disconnect(focusMoves_);
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// ---- History ----

bool TfrmMain::IsMemberSpecies(const TField& field) const {
    return field.member >= 0 && qobject_cast<QComboBox*>(field.control);
}

int TfrmMain::FieldValue(const TField& field) const {
    const int shown = ValueShown(field.control);
    if (IsMemberSpecies(field) && !ownSpecies_[static_cast<std::size_t>(field.member)])
        return LeftOver(shown);
    return shown;
}

void TfrmMain::ShowFieldValue(const TField& field, int value) {
    if (IsMemberSpecies(field)) {
        ownSpecies_[static_cast<std::size_t>(field.member)] = !IsLeftOver(value);
        if (IsLeftOver(value))
            value = LeftOver(value);
    }
    SetValueShown(field.control, value);
}

void TfrmMain::ValueEdited(int field) {
    if (loading_ > 0)
        return;
    TField& edited = fields_[static_cast<std::size_t>(field)];
    // A species the user picks is the party's own.
    if (IsMemberSpecies(edited))
        ownSpecies_[static_cast<std::size_t>(edited.member)] = true;
    const int before = edited.shown;
    const int after = FieldValue(edited);
    edited.shown = after;
    if (document_.IsOpen() && before != after)
        document_.History().push(new TValueStep(
            *this, edited.stepName, {field, edited.member >= 0, battle_}, before, after, editRun_));
    RefreshModified();
}

void TfrmMain::RememberShownValues() {
    for (TField& field : fields_)
        field.shown = FieldValue(field);
}

void TfrmMain::ShowValue(const TValuePlace& place, int value) {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    const TField& field = fields_[static_cast<std::size_t>(place.field)];
    PageControl1->setCurrentWidget(place.inBattle ? TabSheet2 : TabSheet1);
    if (place.inBattle)
        ShowBattle(place.battle);
    ShowFieldValue(field, value);
    // What the user's own change runs besides.
    if (field.control == cmbStart1)
        cmbStart1Change();
    else if (field.control == cmbStart2)
        cmbStart2Change();
    else if (field.control == cmbStart3)
        cmbStart3Change();
    else if (field.control == cmbystart || field.control == cmbfollow)
        ShowFollowingNote();
}

void TfrmMain::ShowBattle(const TRivalBattle& battle) {
    if (partyShown_ && battle_.offset == battle.offset)
        return;
    if (battle.caseNumber != NoCase) {
        QRadioButton* const cases[3] = {btnstart1, btnstart2, btnstart3};
        const QSignalBlocker quiet1(btnstart1), quiet2(btnstart2), quiet3(btnstart3);
        cases[battle.caseNumber - 1]->setChecked(true);
    }
    SelectLocation(battle.location);
    lstLocationClick();
}

bool TfrmMain::PutCommandBytes(const std::vector<TByteChange>& bytes, TChangeSide side,
                               const QString& changedSince) {
    // The bytes are checked against the image, where the party on show must be first.
    SaveShownParty();
    if (PutBytes(document_.Image(), bytes, side))
        return true;
    dialogs_.Warn(this, changedSince + QStringLiteral("; they were left as they are."));
    return false;
}

void TfrmMain::ShowRivalFollow(const TRivalFollowChange& change, TChangeSide side) {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    if (!PutCommandBytes(change.bytes, side,
                         QStringLiteral("The rival's parties have changed since The Rival "
                                        "Follows the Starters")))
        return;
    const auto& firstBattle =
        side == TChangeSide::Before ? change.firstBattleBefore : change.firstBattleAfter;
    QComboBox* const combos[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    for (std::size_t i = 0; i < 3; ++i)
        combos[i]->setCurrentIndex(firstBattle[i]);
    LoadShownParty();
    if (change.note.isEmpty())
        return;
    if (side == TChangeSide::After) {
        ShowFollowNote(change.note);
    } else if (StatusPanel(1)->text() == FirstPanelText(change.note)) {
        // Undone, the note goes unless a battle's offset or a draw has taken its place since.
        StatusPanel(1)->setText(change.statusBefore);
        SetFirstPanelTip({});
    }
}

QString TfrmMain::FirstPanelText(const QString& text) const {
    const QLabel* panel = StatusPanel(1);
    return panel->fontMetrics().elidedText(text, Qt::ElideRight, panel->contentsRect().width());
}

void TfrmMain::SetFirstPanelTip(const QString& note) {
    QStringList lines;
    if (!note.isEmpty())
        lines << note;
    if (!drawInEffect_.isEmpty())
        lines << drawInEffect_;
    QLabel* panel = StatusPanel(1);
    panel->setToolTip(lines.join(QLatin1Char('\n')));
    panel->setAccessibleDescription(panel->toolTip());
}

void TfrmMain::ShowFollowNote(const QString& note) {
    StatusPanel(1)->setText(FirstPanelText(note));
    SetFirstPanelTip(note);
}

// ---- The unsaved mark ----

std::vector<std::string> TfrmMain::WriteShown(TRomImage& image) const {
    image = document_.Image();
    if (partyShown_)
        WriteParty(image, battle_.size);
    return WriteStarterTab(image);
}

TRomImage TfrmMain::ImageShown(std::vector<std::string>* leftAlone) const {
    TRomImage image;
    std::vector<std::string> notes = WriteShown(image);
    if (leftAlone)
        *leftAlone = std::move(notes);
    return image;
}

bool TfrmMain::HasUnsavedEdits() const {
    if (!document_.IsOpen())
        return false;
    // What the window shows is in no file while its own is gone or is another now.
    if (!document_.Lost().isEmpty())
        return true;
    // Run on every change of a control: the same buffer each time spares a new megabyte.
    WriteShown(shownScratch_);
    return document_.DiffersFromSaved(shownScratch_);
}

void TfrmMain::RefreshModified() {
    setWindowModified(HasUnsavedEdits());
    ShowFileName();
}

} // namespace gauntry
