// SPDX-License-Identifier: GPL-3.0-or-later
// The form and the handlers of its tabs and of the Edit and Help menus. The File menu's
// commands are in Unit1Files.cpp, the tracking of edits in Unit1Edits.cpp.

#include "Unit1.h"

#include "HelpWindow.h"
#include "Unit2.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "core/Rules.h"
#include "core/SpeciesLines.h"
#include "core/Starters.h"
#include "model/RivalFollow.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringListModel>
#include <QUndoStack>

#include <algorithm>

namespace gauntry {

namespace {

// Whether Oak's lab follows the starters, and the game Yellow's partner, kept between runs.
const QString LabFollowsKey = QStringLiteral("labFollowsStarters");
const QString PartnerFollowsKey = QStringLiteral("gameFollowsPartner");

QString FromModel(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A combo's selection as a species list position, and back.
int SpeciesShown(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? NoSpecies : combo->currentIndex();
}

// A species that matches no catalogue entry leaves the combo's selection as it was.
void ShowSpecies(QComboBox* combo, int species) {
    if (species != NoSpecies)
        combo->setCurrentIndex(species);
}

std::uint8_t LevelShown(const QSpinBox* edit) {
    return static_cast<std::uint8_t>(edit->value() & 0xFF);
}

} // namespace

TfrmMain::TfrmMain(TUserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    InitUiResources();
    // Before the controls, so that each is made in it: set afterwards, it would reach every
    // control again and have each lay out its text anew.
    setFont(WindowFont());
    setupUi(this);
    rivalSpecies_ = {cmbRival1, cmbRival2, cmbRival3, cmbRival4, cmbRival5, cmbRival6};
    rivalLevels_ = {txtrlevel1, txtrlevel2, txtrlevel3, txtrlevel4, txtrlevel5, txtrlevel6};
    CollectFields();
    for (TSpeciesCombo* combo : findChildren<TSpeciesCombo*>())
        combo->SetPictures(&pictures_);
    BuildStatusBar();

    // 478 x 480 under the menu bar, whatever height the menu bar takes, and never resized.
    centralWidget()->setFixedSize(478, 457);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(332, 122);

    CollectTabStops(yourChoiceStops_, GroupBox7);
    CollectTabStops(firstBattleStops_, GroupBox8);
    CollectTabStops(yellowStops_, pnlYellow);

    ConnectMenus();
    ConnectStarterTab();
    ConnectRivalBattlesTab();
    ConnectEditTracking();
    ConnectFileWatch();
    RememberShownValues();

    // A ROM dropped anywhere on the window opens: no control of its own takes drops.
    setAcceptDrops(true);
    RebuildRecentMenu();
}

void TfrmMain::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    if (visible)
        CompleteWindow();
}

void TfrmMain::CompleteWindow() {
    if (completed_)
        return;
    completed_ = true;
    ShowPictures();
    FillItemLists();
}

void TfrmMain::ShowPictures() {
    Image1->setPixmap(Picture(QStringLiteral(":/images/banner.png")));
    const QPixmap arrow = Picture(QStringLiteral(":/images/arrow.png"));
    for (QLabel* label : {Image2, Image3, Image4})
        label->setPixmap(arrow);
    const std::pair<QAction*, QString> icons[] = {
        {mnuOpen, QStringLiteral(":/images/menu-open.png")},
        {mnuSave, QStringLiteral(":/images/menu-save.png")},
        {mnuQuit, QStringLiteral(":/images/menu-quit.png")},
        {mnuAbout, QStringLiteral(":/images/menu-about.png")},
    };
    for (const auto& [action, picture] : icons)
        action->setIcon(QIcon(Picture(picture)));
}

void TfrmMain::FillItemLists() {
    // One list of the species serves every species combo; each keeps its own selection, none
    // until a file is open. Taking the list would select its first row for a moment: no one
    // is told.
    QStringList names;
    names.reserve(SpeciesCount);
    for (int position = 0; position < SpeciesCount; ++position)
        names << FromModel(SpeciesName(position));
    auto* species = new QStringListModel(names, this);
    for (TSpeciesCombo* combo : findChildren<TSpeciesCombo*>()) {
        const QSignalBlocker quiet(combo);
        combo->setModel(species);
        combo->setCurrentIndex(-1);
    }
    const QSignalBlocker quiet(lstLocation);
    for (int location = 0; location < LocationCount; ++location)
        lstLocation->addItem(FromModel(LocationName(location)));
}

void TfrmMain::BuildStatusBar() {
    const int widths[2] = {260, 130};
    const QString texts[2] = {CopyrightNotice(), QStringLiteral("No ROM Loaded")};
    StatusBar1->setFixedHeight(23);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(i < 2 ? texts[i] : QString(), StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setAlignment(Qt::AlignCenter);
        if (i < 2)
            panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusPanels_[i] = panel;
    }
    StatusBar1->addWidget(StatusPanel(1));
    StatusBar1->addWidget(StatusPanel(2));
    // The open file's name takes what the window's width leaves, and never widens it: the
    // name is shortened in the middle to fit, and given whole in the panel's tooltip.
    StatusPanel(3)->setMinimumWidth(0);
    StatusPanel(3)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusPanel(3)->installEventFilter(this);
    StatusBar1->addWidget(StatusPanel(3), 1);
}

void TfrmMain::ConnectMenus() {
    connect(mnuOpen, &QAction::triggered, this, &TfrmMain::mnuOpenClick);
    connect(mnuSave, &QAction::triggered, this, &TfrmMain::mnuSaveClick);
    connect(mnuSaveAs, &QAction::triggered, this, &TfrmMain::mnuSaveAsClick);
    connect(mnuExportPatch, &QAction::triggered, this, &TfrmMain::mnuExportPatchClick);
    connect(mnuPlay, &QAction::triggered, this, &TfrmMain::mnuPlayClick);
    connect(mnuPlaySettings, &QAction::triggered, this, &TfrmMain::mnuPlaySettingsClick);
    connect(mnuClearRecent, &QAction::triggered, this, &TfrmMain::mnuClearRecentClick);
    connect(mnuQuit, &QAction::triggered, this, &TfrmMain::mnuQuitClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    connect(mnuHelpContents, &QAction::triggered, this, &TfrmMain::mnuHelpContentsClick);
    connect(mnuRivalFollows, &QAction::triggered, this, &TfrmMain::mnuRivalFollowsClick);
    connect(mnuLabFollows, &QAction::toggled, this, &TfrmMain::mnuLabFollowsClick);
    connect(mnuPartnerFollows, &QAction::toggled, this, &TfrmMain::mnuPartnerFollowsClick);
    connect(mnuRandomize, &QAction::triggered, this, &TfrmMain::mnuRandomizeClick);
    // The platform's own keys where it has them; Ctrl+Shift+S where it has none.
    mnuSaveAs->setShortcuts(QKeySequence::SaveAs);
    if (mnuSaveAs->shortcut().isEmpty())
        mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    recentSeparator_ = mnuOpenRecent->insertSeparator(mnuClearRecent);

    // Edit, Undo and Redo name the step they would take back or make again.
    QUndoStack& history = document_.History();
    mnuUndo = history.createUndoAction(mnuEdit, QStringLiteral("&Undo"));
    mnuRedo = history.createRedoAction(mnuEdit, QStringLiteral("Re&do"));
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    mnuUndo->setShortcuts(QKeySequence::Undo);
    // Both of the usual keys for Redo, whichever of them the platform names.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys << key;
    mnuRedo->setShortcuts(redoKeys);
    mnuEdit->insertActions(mnuRivalFollows, {mnuUndo, mnuRedo});
    mnuEdit->insertSeparator(mnuRivalFollows);
    // Another window may have changed the list since, or filled it while it was empty and
    // its entry disabled.
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::RebuildRecentMenu);
    connect(mnuOpenRecent, &QMenu::aboutToShow, this, &TfrmMain::RebuildRecentMenu);
}

void TfrmMain::SetSettings(QSettings& settings) {
    recent_.UseSettings(&settings);
    RebuildRecentMenu();
    settings_ = &settings;
    const QSignalBlocker quiet(mnuLabFollows);
    mnuLabFollows->setChecked(settings.value(LabFollowsKey, true).toBool());
    const QSignalBlocker quietPartner(mnuPartnerFollows);
    mnuPartnerFollows->setChecked(settings.value(PartnerFollowsKey, true).toBool());
}

void TfrmMain::ConnectStarterTab() {
    // What the hero's starter and the follower are decides whether the follower can be lost.
    connect(cmbystart, &QComboBox::activated, this, &TfrmMain::ShowFollowingNote);
    connect(cmbfollow, &QComboBox::activated, this, &TfrmMain::ShowFollowingNote);
    // activated: only a user's pick, never a selection set by a handler.
    connect(cmbStart1, &QComboBox::activated, this, &TfrmMain::cmbStart1Change);
    connect(cmbStart2, &QComboBox::activated, this, &TfrmMain::cmbStart2Change);
    connect(cmbStart3, &QComboBox::activated, this, &TfrmMain::cmbStart3Change);
}

void TfrmMain::ConnectRivalBattlesTab() {
    // toggled: raised for user and handler changes alike, on the button turned off too.
    connect(btnstart1, &QRadioButton::toggled, this, &TfrmMain::btnstart1Change);
    connect(btnstart2, &QRadioButton::toggled, this, &TfrmMain::btnstart2Change);
    connect(btnstart3, &QRadioButton::toggled, this, &TfrmMain::btnstart3Change);

    // One run of lstLocationClick per user action: a change of row by mouse or keyboard, or
    // a click on the row already selected. Handlers set the row under a QSignalBlocker and
    // call lstLocationClick themselves.
    connect(lstLocation, &QListWidget::currentRowChanged, this, &TfrmMain::LocationChangedByUser);
    connect(lstLocation, &QListWidget::itemClicked, this, &TfrmMain::LocationClickedByUser);
    lstLocation->viewport()->installEventFilter(this);
    // A screen reader selects a row without making it current; the row selected becomes the
    // current one, which runs the handler as any other change of row does.
    connect(lstLocation, &QListWidget::itemSelectionChanged, this, &TfrmMain::LocationSelected);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Left unclaimed, the keys reach the menu's Undo and Redo.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QSpinBox*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (mnuUndo->shortcuts().contains(pressed) || mnuRedo->shortcuts().contains(pressed))
            return true;
    }
    if (watched == lstLocation->viewport() && event->type() == QEvent::MouseButtonPress)
        pressChangedLocation_ = false;
    if (watched == StatusPanel(3) && event->type() == QEvent::Resize)
        ShowFileName();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::LocationChangedByUser() {
    pressChangedLocation_ = true;
    lstLocationClick();
}

void TfrmMain::LocationClickedByUser() {
    if (!pressChangedLocation_)
        lstLocationClick();
    pressChangedLocation_ = false;
}

void TfrmMain::LocationSelected() {
    const QList<QListWidgetItem*> selected = lstLocation->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = lstLocation->row(selected.front());
    if (row != lstLocation->currentRow())
        lstLocation->setCurrentRow(row);
}

QLabel* TfrmMain::StatusPanel(int panel) const {
    return statusPanels_[panel - 1];
}

void TfrmMain::CollectTabStops(TTabStopGroup& group, QWidget* container) {
    for (QWidget* widget : container->findChildren<QWidget*>())
        if (widget->window() == container->window() && (widget->focusPolicy() & Qt::TabFocus))
            group.controls.emplace_back(widget, widget->focusPolicy());
}

void TfrmMain::SetTabStop(TTabStopGroup& group, bool on) {
    // A container out of tab navigation keeps its controls from the Tab key: those that the
    // Yellow panel covers must not take the keyboard unseen. A click still focuses them.
    if (group.on == on)
        return;
    group.on = on;
    for (const auto& [widget, policy] : group.controls)
        widget->setFocusPolicy(on ? policy : Qt::ClickFocus);
}

void TfrmMain::SelectLocation(int location) {
    const QSignalBlocker quiet(lstLocation);
    lstLocation->setCurrentRow(location);
}

void TfrmMain::ShowRedBlueStarterGroups(bool shown) {
    // Hidden, not only covered: a screen reader or a click would still reach them.
    for (QWidget* covered : {static_cast<QWidget*>(GroupBox7), static_cast<QWidget*>(GroupBox8),
                             static_cast<QWidget*>(Image2), static_cast<QWidget*>(Image3),
                             static_cast<QWidget*>(Image4), static_cast<QWidget*>(Label20),
                             static_cast<QWidget*>(txtstartlevel)})
        covered->setVisible(shown);
}

void TfrmMain::DescribeCases() {
    // Yellow's group has no title and its buttons say only "Case 1" to "Case 3".
    QRadioButton* const cases[3] = {btnstart1, btnstart2, btnstart3};
    const char* const yellowLines[3] = {"Jolteon", "Flareon", "Vaporeon"};
    const bool yellow = IsYellowOpen();
    GroupBox1->setAccessibleName(yellow ? QStringLiteral("Rival's team by case") : QString());
    for (int k = 0; k < 3; ++k) {
        const QString description =
            yellow
                ? QStringLiteral("Case %1: the rival's teams in which the English game has his "
                                 "Eevee evolve into %2")
                      .arg(k + 1)
                      .arg(QString::fromUtf8(yellowLines[k]))
                : QStringLiteral("The rival's teams when the player chose PokéBall %1").arg(k + 1);
        // The same words for the mouse: on Yellow nothing on screen says it either.
        cases[k]->setAccessibleDescription(description);
        cases[k]->setToolTip(description);
    }
}

TfrmAbout* TfrmMain::AboutWindow() {
    if (!frmAbout)
        frmAbout = new TfrmAbout(dialogs_, this);
    return frmAbout;
}

void TfrmMain::mnuAboutClick() {
    TfrmAbout* about = AboutWindow();
    about->show();
    about->raise();
    about->activateWindow();
}

THelpWindow* TfrmMain::HelpWindow() {
    if (!frmHelp_)
        frmHelp_ = new THelpWindow(dialogs_, this);
    return frmHelp_;
}

void TfrmMain::mnuHelpContentsClick() {
    // The part of the manual about what is on show: how to open a ROM while none is open,
    // else the tab's own.
    QString page = QStringLiteral("window.md#opening-a-rom");
    if (document_.IsOpen())
        page = PageControl1->currentWidget() == TabSheet2
                   ? QStringLiteral("window.md#the-rival-battles-tab")
                   : QStringLiteral("window.md#the-starter-pokémon-tab");
    HelpWindow()->ShowPage(page);
}

// ---- Starter tab ----

void TfrmMain::loadredblue() {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    const TRedBlueStarters values = ReadStarterSites(document_.Image(), document_.Version());
    QComboBox* const starters[3] = {cmbStart1, cmbStart2, cmbStart3};
    QComboBox* const rivals[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    QSpinBox* const levels[3] = {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3};
    for (std::size_t i = 0; i < 3; ++i)
        ShowSpecies(starters[i], values.starters[i]);
    for (std::size_t i = 0; i < 3; ++i) {
        levels[i]->setValue(values.firstBattle[i].level);
        ShowSpecies(rivals[i], values.firstBattle[i].species);
    }
    txtstartlevel->setValue(values.starterLevel);
    NameCasesAfterStarters();
}

void TfrmMain::NameCasesAfterStarters() {
    // Copied, not raised: the change handlers would widen the buttons as well.
    btnstart1->setText(cmbStart1->currentText());
    btnstart2->setText(cmbStart2->currentText());
    btnstart3->setText(cmbStart3->currentText());
}

void TfrmMain::loadyellow() {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    SetTabStop(yourChoiceStops_, false);
    SetTabStop(firstBattleStops_, false);
    pnlYellow->show();
    ShowRedBlueStarterGroups(false);
    SetTabStop(yellowStops_, true);
    btnstart1->setText(QStringLiteral("Case 1"));
    btnstart2->setText(QStringLiteral("Case 2"));
    btnstart3->setText(QStringLiteral("Case 3"));
    const TYellowOpening opening = ReadYellowOpeningSites(document_.Image());
    ShowSpecies(cmbywild, opening.oakCatch.species);
    ShowSpecies(cmbfollow, opening.following);
    ShowSpecies(cmbystart, opening.heroStarter.species);
    txtoaklevel->setValue(opening.oakCatch.level);
    txtystartlevel->setValue(opening.heroStarter.level);
    txtyrstartlevel->setValue(opening.rivalStarter.level);
    ShowSpecies(cmbyrivalstart, opening.rivalStarter.species);
    ShowFollowingNote();
    GroupBox1->setTitle(QString());
    for (QRadioButton* caseButton : {btnstart1, btnstart2, btnstart3})
        caseButton->hide();
}

void TfrmMain::StarterChanged(QComboBox* starter, QRadioButton* caseButton) {
    if (!document_.IsOpen())
        return;
    caseButton->setText(starter->currentText());
    caseButton->resize(110, caseButton->height());
}

void TfrmMain::cmbStart1Change() {
    StarterChanged(cmbStart1, btnstart1);
}

void TfrmMain::cmbStart2Change() {
    StarterChanged(cmbStart2, btnstart2);
}

void TfrmMain::cmbStart3Change() {
    StarterChanged(cmbStart3, btnstart3);
}

TRedBlueStarters TfrmMain::StartersShown() const {
    TRedBlueStarters values;
    values.starters = {SpeciesShown(cmbStart1), SpeciesShown(cmbStart2), SpeciesShown(cmbStart3)};
    values.firstBattle = {{{LevelShown(txtrstartlevel1), SpeciesShown(cmbRStart1)},
                           {LevelShown(txtrstartlevel2), SpeciesShown(cmbRStart2)},
                           {LevelShown(txtrstartlevel3), SpeciesShown(cmbRStart3)}}};
    values.starterLevel = LevelShown(txtstartlevel);
    return values;
}

std::vector<std::string> TfrmMain::WriteStarterTab(TRomImage& image) const {
    if (IsYellowOpen()) {
        TYellowOpening opening;
        opening.oakCatch = {LevelShown(txtoaklevel), SpeciesShown(cmbywild)};
        opening.following = SpeciesShown(cmbfollow);
        opening.heroStarter = {LevelShown(txtystartlevel), SpeciesShown(cmbystart)};
        opening.rivalStarter = {LevelShown(txtyrstartlevel), SpeciesShown(cmbyrivalstart)};
        return WriteYellowOpening(image, opening, mnuPartnerFollows->isChecked());
    }
    return WriteRedBlueStarters(image, document_.Version(), StartersShown(),
                                mnuLabFollows->isChecked());
}

void TfrmMain::ShowFollowingNote() {
    if (!document_.IsOpen() || !IsYellowOpen())
        return;
    TYellowOpening opening;
    opening.heroStarter.species = SpeciesShown(cmbystart);
    opening.following = SpeciesShown(cmbfollow);
    const bool partner = mnuPartnerFollows->isChecked();
    const auto note = FollowingNote(document_.Image(), opening, partner);
    if (note)
        Label21->setText(QString::fromStdString(note->brief));
    const QString text = note ? QString::fromStdString(note->full) : QString();
    Label21->setVisible(note.has_value());
    Label21->setToolTip(text);
    Label21->setAccessibleDescription(text);
    // What the partner will look like in the game.
    Label1->setText(
        QString::fromStdString(FollowerLookNote(document_.Image(), opening.following, partner)));
}

// ---- Edit menu ----

void TfrmMain::mnuRivalFollowsClick() {
    if (!document_.IsOpen())
        return;
    // The rule reads each party's levels from the image, so the party on show goes in first.
    // It runs on a copy: what it changed there is one step, made and taken back as a whole.
    // Nothing is saved.
    SaveShownParty();
    const TRivalLines lines = IsYellowOpen() ? YellowRivalLines(SpeciesShown(cmbyrivalstart))
                                             : RedBlueRivalLines(StartersShown().starters);
    TRomImage followed = document_.Image();
    const TRivalFollow follow = RivalFollowsStarters(followed, document_.Version(), lines);
    if (follow.error) {
        dialogs_.Warn(this, QStringLiteral("The rival cannot follow the starters: ") +
                                QString::fromStdString(*follow.error));
        return;
    }
    // The user's starters stand even where a party then holds one line twice; the status bar
    // names the first such party.
    const auto repeated = RepeatedLineNote(followed, document_.Version());
    TRivalFollowChange change;
    change.note = repeated ? QString::fromStdString(*repeated) : QString();
    change.statusBefore = StatusPanel(1)->text();
    QComboBox* const firstBattle[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    for (std::size_t i = 0; i < 3; ++i)
        change.firstBattleBefore[i] = firstBattle[i]->currentIndex();
    change.firstBattleAfter = change.firstBattleBefore;
    change.bytes = ChangedBytes(document_.Image().Bytes(), followed.Bytes());
    // The first battle is the Starter tab's to show and Save's to write, from its controls.
    for (const TLineSlot& slot : follow.lineSlots) {
        if (slot.location != LabBattle)
            continue;
        if (slot.after != NoSpecies)
            change.firstBattleAfter[static_cast<std::size_t>(slot.caseNumber - 1)] = slot.after;
        change.bytes.erase(
            std::remove_if(change.bytes.begin(), change.bytes.end(),
                           [&](const TByteChange& byte) { return byte.offset == slot.offset; }),
            change.bytes.end());
    }
    if (change.bytes.empty() && change.firstBattleAfter == change.firstBattleBefore) {
        // The rival follows them already.
        if (!change.note.isEmpty())
            ShowFollowNote(change.note);
        return;
    }
    document_.History().push(new TRivalFollowStep(
        *this, QStringLiteral("The Rival Follows the Starters"), std::move(change)));
}

void TfrmMain::mnuLabFollowsClick() {
    if (settings_)
        settings_->setValue(LabFollowsKey, mnuLabFollows->isChecked());
    RefreshModified();
}

void TfrmMain::mnuPartnerFollowsClick() {
    if (settings_)
        settings_->setValue(PartnerFollowsKey, mnuPartnerFollows->isChecked());
    RefreshModified();
    ShowFollowingNote();
}

// ---- Rival battles tab ----

void TfrmMain::lstLocationClick() {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    // The party left keeps its edits: they go into the image as Save would write them, and
    // show again when its battle is picked again.
    SaveShownParty();
    const bool yellow = IsYellowOpen();
    QRadioButton* const cases[3] = {btnstart1, btnstart2, btnstart3};
    if (yellow)
        for (QRadioButton* caseButton : cases)
            caseButton->setVisible(false);
    const int location = lstLocation->currentRow();
    if (location < 0 || location >= LocationCount)
        return;

    if (!LocationHasCases(document_.Version(), location)) {
        battle_ = *FindRivalBattle(document_.Version(), location, NoCase);
    } else {
        if (yellow)
            for (QRadioButton* caseButton : cases)
                caseButton->setVisible(true);
        // A later checked button overrides an earlier one, as the order of the tests has it.
        for (int caseNumber = FirstCase; caseNumber <= LastCase; ++caseNumber)
            if (cases[caseNumber - 1]->isChecked())
                battle_ = *FindRivalBattle(document_.Version(), location, caseNumber);
    }

    StatusPanel(1)->setText(QStringLiteral("Battle Data Offset: $") +
                            QString::number(battle_.offset, 16).toUpper());
    SetFirstPanelTip({});
    LoadShownParty();
    partyShown_ = true;
}

void TfrmMain::btnstart1Change() {
    lstLocationClick();
}

void TfrmMain::btnstart2Change() {
    lstLocationClick();
}

void TfrmMain::btnstart3Change() {
    lstLocationClick();
}

void TfrmMain::LoadParty(int size) {
    if (!document_.IsOpen() || size < 1 || size > MaxPartySize)
        return;
    const TQuietLoad quiet(*this);
    for (QSpinBox* level : rivalLevels_)
        level->setValue(0);
    for (int k = 0; k < MaxPartySize; ++k)
        rivalLevels_[static_cast<std::size_t>(k)]->setEnabled(k < size);
    // Members 1 and 2 are in every party; the loaders leave their combos enabled.
    for (int k = 2; k < MaxPartySize; ++k) {
        QComboBox* species = rivalSpecies_[static_cast<std::size_t>(k)];
        if (k >= size)
            species->setCurrentIndex(-1);
        species->setEnabled(k < size);
    }
    const TRivalParty party = ReadRivalParty(document_.Image(), battle_);
    ownSpecies_ = {};
    for (int k = 0; k < size; ++k) {
        const TLevelSpecies& member = party.members[static_cast<std::size_t>(k)];
        ownSpecies_[static_cast<std::size_t>(k)] = member.species != NoSpecies;
        ShowSpecies(rivalSpecies_[static_cast<std::size_t>(k)], member.species);
        rivalLevels_[static_cast<std::size_t>(k)]->setValue(member.level);
    }
}

void TfrmMain::SaveParty(int size) {
    if (document_.IsOpen() && partyShown_)
        WriteParty(document_.Image(), size);
}

void TfrmMain::WriteParty(TRomImage& image, int size) const {
    if (size < 1 || size > MaxPartySize)
        return;
    TRivalParty party;
    party.size = size;
    for (int k = 0; k < size; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        party.members[slot] = {LevelShown(rivalLevels_[slot]),
                               ownSpecies_[slot] ? SpeciesShown(rivalSpecies_[slot]) : NoSpecies};
    }
    WriteRivalParty(image, battle_, party);
}

// The handlers by party size are the entry points; the battle on show picks one.

void TfrmMain::LoadShownParty() {
    switch (battle_.size) {
    case 2:
        return load2poke();
    case 4:
        return load4poke();
    case 5:
        return load5poke();
    case 6:
        return load6poke();
    }
}

void TfrmMain::SaveShownParty() {
    switch (battle_.size) {
    case 2:
        return save2poke();
    case 4:
        return save4poke();
    case 5:
        return save5poke();
    case 6:
        return save6poke();
    }
}

void TfrmMain::load2poke() {
    LoadParty(2);
}

void TfrmMain::load4poke() {
    LoadParty(4);
}

void TfrmMain::load5poke() {
    LoadParty(5);
}

void TfrmMain::load6poke() {
    LoadParty(6);
}

void TfrmMain::save2poke() {
    SaveParty(2);
}

void TfrmMain::save4poke() {
    SaveParty(4);
}

void TfrmMain::save5poke() {
    SaveParty(5);
}

void TfrmMain::save6poke() {
    SaveParty(6);
}

} // namespace gauntry
