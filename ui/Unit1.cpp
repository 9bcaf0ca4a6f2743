#include "Unit1.h"

#include "RomPathCheck.h"
#include "Unit2.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "core/Messages.h"
#include "core/Opening.h"
#include "core/Rules.h"
#include "core/Starters.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include "GauntryConfig.h"

#include <QEvent>
#include <QLayout>
#include <QSignalBlocker>
#include <QStatusBar>

namespace gauntry {

namespace {

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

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
    setupUi(this);
    setFont(WindowFont());
    rivalSpecies_ = {cmbRival1, cmbRival2, cmbRival3, cmbRival4, cmbRival5, cmbRival6};
    rivalLevels_ = {txtrlevel1, txtrlevel2, txtrlevel3, txtrlevel4, txtrlevel5, txtrlevel6};
    FillItemLists();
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
}

void TfrmMain::FillItemLists() {
    QStringList species;
    for (int position = 0; position < SpeciesCount; ++position)
        species << FromModel(SpeciesName(position));
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        combo->addItems(species);
        combo->setCurrentIndex(-1);
    }
    for (int location = 0; location < LocationCount; ++location)
        lstLocation->addItem(FromModel(LocationName(location)));
}

void TfrmMain::BuildStatusBar() {
    const int widths[2] = {260, 130};
    const QString texts[2] = {CopyrightNotice(), QStringLiteral("No ROM Loaded")};
    StatusBar1->setFixedHeight(23);
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(texts[i], StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panel);
        statusPanels_[i] = panel;
    }
}

void TfrmMain::ConnectMenus() {
    connect(mnuOpen, &QAction::triggered, this, &TfrmMain::mnuOpenClick);
    connect(mnuSave, &QAction::triggered, this, &TfrmMain::mnuSaveClick);
    connect(mnuQuit, &QAction::triggered, this, &TfrmMain::mnuQuitClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::ConnectStarterTab() {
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
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstLocation->viewport() && event->type() == QEvent::MouseButtonPress)
        pressChangedLocation_ = false;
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

// ---- Open and Quit ----

void TfrmMain::mnuOpenClick() {
    PageControl1->setEnabled(false);
    const std::optional<QString> path = dialogs_.AskRomPath(this);
    if (!path) {
        // Cancelled: the window stays as it was, a ROM that was open included.
        PageControl1->setEnabled(RomStream.has_value());
        return;
    }
    OpenRomFile(*path);
}

void TfrmMain::OpenRomFromCommandLine(const QString& path) {
    const QString refusal = ReadOnlyRefusal(path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    PageControl1->setEnabled(false);
    OpenRomFile(path);
}

void TfrmMain::OpenRomFile(const QString& path) {
    // All or nothing: the file goes into a new image, which replaces the open one only once
    // it has been read whole and names a known game.
    TOpenedRom rom;
    try {
        rom = OpenRom(path.toStdString(), knownReleases_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        PageControl1->setEnabled(RomStream.has_value());
        return;
    }
    version_ = rom.version;
    RomVersion = FromModel(VersionDisplayName(version_));
    if (version_ == TGameVersion::None)
        RefuseRom();
    else
        AcceptRom(std::move(rom), path);
}

void TfrmMain::RefuseRom() {
    dialogs_.Warn(this,
                  QStringLiteral("Invalid ROM. Please select a Pokémon Red, Blue or Yellow ROM."));
    StatusPanel(2)->setText(QStringLiteral("Invalid ROM"));
    RomStream.reset();
    romPath_.clear();
    mnuSave->setEnabled(false);
    PageControl1->setCurrentWidget(TabSheet1);
    pnlYellow->hide();
    for (QComboBox* combo : {cmbStart1, cmbStart2, cmbStart3, cmbRStart1, cmbRStart2, cmbRStart3})
        combo->setCurrentIndex(-1);
    for (QSpinBox* level : {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3})
        level->setValue(0);
    PageControl1->setEnabled(false);
    StatusPanel(1)->setText(CopyrightNotice());
}

void TfrmMain::AcceptRom(TOpenedRom rom, const QString& path) {
    RomStream = std::move(rom.image);
    romPath_ = path;
    layout_ = rom.layout;

    PageControl1->setEnabled(true);
    SetTabStop(yourChoiceStops_, true);
    SetTabStop(firstBattleStops_, true);
    pnlYellow->hide();
    SetTabStop(yellowStops_, false);
    for (QRadioButton* caseButton : {btnstart1, btnstart2, btnstart3})
        caseButton->show();
    GroupBox1->setTitle(QStringLiteral("Your Starter Pokémon"));
    StatusPanel(2)->setText(RomVersion);
    mnuSave->setEnabled(true);
    // Where this changes the checked button, the case handlers run too; the location
    // selected next decides what the tab shows.
    btnstart1->setChecked(true);
    SelectLocation(0);
    lstLocationClick();
    StatusPanel(1)->setText(CopyrightNotice());
    if (IsYellowOpen())
        loadyellow();
    else
        loadredblue();

    // The version byte alone cannot tell a translation or a moved game from the English
    // one; the bytes around the sites can. The user sees the values first, then why to doubt
    // them.
    if (layout_.status == TLayoutStatus::Unknown)
        dialogs_.Warn(this, LayoutWarning());
}

QString TfrmMain::LayoutWarning() const {
    return QString::fromStdString(UnknownLayoutWarning(version_, layout_));
}

void TfrmMain::mnuQuitClick() {
    close();
}

void TfrmMain::mnuAboutClick() {
    if (!frmAbout)
        return;
    frmAbout->show();
    frmAbout->raise();
    frmAbout->activateWindow();
}

// ---- Starter tab ----

void TfrmMain::loadredblue() {
    if (!RomStream)
        return;
    const TRedBlueStarters values = ReadStarterSites(*RomStream, version_);
    QComboBox* const starters[3] = {cmbStart1, cmbStart2, cmbStart3};
    QComboBox* const rivals[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    QSpinBox* const levels[3] = {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3};
    for (std::size_t i = 0; i < 3; ++i)
        ShowSpecies(starters[i], values.starters[i]);
    for (std::size_t i = 0; i < 3; ++i) {
        levels[i]->setValue(values.firstBattle[i].level);
        ShowSpecies(rivals[i], values.firstBattle[i].species);
    }
    // Copied, not raised: the change handlers would widen the buttons as well.
    btnstart1->setText(cmbStart1->currentText());
    btnstart2->setText(cmbStart2->currentText());
    btnstart3->setText(cmbStart3->currentText());
}

void TfrmMain::loadyellow() {
    if (!RomStream)
        return;
    SetTabStop(yourChoiceStops_, false);
    SetTabStop(firstBattleStops_, false);
    pnlYellow->show();
    SetTabStop(yellowStops_, true);
    btnstart1->setText(QStringLiteral("Case 1"));
    btnstart2->setText(QStringLiteral("Case 2"));
    btnstart3->setText(QStringLiteral("Case 3"));
    const TYellowOpening opening = ReadYellowOpeningSites(*RomStream);
    ShowSpecies(cmbywild, opening.oakCatch.species);
    ShowSpecies(cmbfollow, opening.following);
    ShowSpecies(cmbystart, opening.heroStarter.species);
    txtoaklevel->setValue(opening.oakCatch.level);
    txtystartlevel->setValue(opening.heroStarter.level);
    txtyrstartlevel->setValue(opening.rivalStarter.level);
    ShowSpecies(cmbyrivalstart, opening.rivalStarter.species);
    GroupBox1->setTitle(QString());
    for (QRadioButton* caseButton : {btnstart1, btnstart2, btnstart3})
        caseButton->hide();
}

void TfrmMain::StarterChanged(QComboBox* starter, QRadioButton* caseButton) {
    if (!RomStream)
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
    // Not shown yet: the level stays as the image holds it.
    values.starterLevel = ReadStarterSites(*RomStream, version_).starterLevel;
    return values;
}

std::vector<std::string> TfrmMain::SaveStarterTab() {
    if (IsYellowOpen()) {
        TYellowOpening opening;
        opening.oakCatch = {LevelShown(txtoaklevel), SpeciesShown(cmbywild)};
        opening.following = SpeciesShown(cmbfollow);
        opening.heroStarter = {LevelShown(txtystartlevel), SpeciesShown(cmbystart)};
        opening.rivalStarter = {LevelShown(txtyrstartlevel), SpeciesShown(cmbyrivalstart)};
        WriteYellowOpeningSites(*RomStream, opening);
        return {};
    }
    return WriteRedBlueStarters(*RomStream, version_, StartersShown(), true);
}

// ---- Rival battles tab ----

void TfrmMain::lstLocationClick() {
    if (!RomStream)
        return;
    const bool yellow = IsYellowOpen();
    QRadioButton* const cases[3] = {btnstart1, btnstart2, btnstart3};
    if (yellow)
        for (QRadioButton* caseButton : cases)
            caseButton->setVisible(false);
    const int location = lstLocation->currentRow();
    if (location < 0 || location >= LocationCount)
        return;

    if (!LocationHasCases(version_, location)) {
        battle_ = *FindRivalBattle(version_, location, NoCase);
    } else {
        if (yellow)
            for (QRadioButton* caseButton : cases)
                caseButton->setVisible(true);
        // A later checked button overrides an earlier one, as the order of the tests has it.
        for (int caseNumber = FirstCase; caseNumber <= LastCase; ++caseNumber)
            if (cases[caseNumber - 1]->isChecked())
                battle_ = *FindRivalBattle(version_, location, caseNumber);
    }

    StatusPanel(1)->setText(QStringLiteral("Battle Data Offset: $") +
                            QString::number(battle_.offset, 16).toUpper());
    LoadShownParty();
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
    if (!RomStream || size < 1 || size > MaxPartySize)
        return;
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
    const TRivalParty party = ReadRivalParty(*RomStream, battle_);
    for (int k = 0; k < size; ++k) {
        const TLevelSpecies& member = party.members[static_cast<std::size_t>(k)];
        ShowSpecies(rivalSpecies_[static_cast<std::size_t>(k)], member.species);
        rivalLevels_[static_cast<std::size_t>(k)]->setValue(member.level);
    }
}

void TfrmMain::SaveParty(int size) {
    if (!RomStream || size < 1 || size > MaxPartySize)
        return;
    TRivalParty party;
    party.size = size;
    for (int k = 0; k < size; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        party.members[slot] = {LevelShown(rivalLevels_[slot]), SpeciesShown(rivalSpecies_[slot])};
    }
    WriteRivalParty(*RomStream, battle_, party);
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

// ---- Save ----

bool TfrmMain::ConfirmSave() {
    // Writing at the English sites of a game laid out otherwise overwrites its code.
    if (layout_.status == TLayoutStatus::Unknown &&
        !dialogs_.AskYesNo(this, LayoutWarning() + QStringLiteral("\n\nSave anyway?")))
        return false;
    // The game tells the player's choice apart by species, so two equal PokéBalls give the
    // rival the wrong teams in every later battle.
    if (IsYellowOpen())
        return true;
    const auto starters = StartersShown().starters;
    const auto equal = EqualStarters(starters);
    return !equal ||
           dialogs_.AskYesNo(this, QString::fromStdString(EqualStartersWarning(
                                       *equal, starters[static_cast<std::size_t>(equal->first - 1)])) +
                                       QStringLiteral(" Save anyway?"));
}

void TfrmMain::mnuSaveClick() {
    if (!RomStream)
        return;
    if (!ConfirmSave())
        return;
    const int location = lstLocation->currentRow();
    const bool yellow = IsYellowOpen();
    // The file is written before the user is told so; a failure keeps every edit in the
    // window and in the image, so that the next Save writes them again.
    std::vector<std::string> leftAlone;
    try {
        SaveShownParty();
        leftAlone = SaveStarterTab();
        RomStream->SaveToFile(romPath_.toStdString(), *fileSystem_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    QString saved = yellow ? QStringLiteral("Starter and Rival Data saved successfully!")
                           : QStringLiteral("Starter and Rival data saved successfully!");
    // Parts of Oak's lab that another hack changed keep their bytes; say which and why.
    for (const std::string& note : leftAlone)
        saved += QStringLiteral("\n\n") + QString::fromStdString(note);
    dialogs_.Inform(this, QStringLiteral("Information"), saved);
    if (yellow)
        loadyellow();
    else
        loadredblue();
    SelectLocation(location);
    lstLocationClick();
}

} // namespace gauntry
