#include "Unit1.h"

#include "RomPathCheck.h"
#include "Unit2.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "core/Messages.h"
#include "core/Opening.h"
#include "core/Patches.h"
#include "core/Rules.h"
#include "core/Starters.h"
#include "model/RivalFollow.h"
#include "model/SafeFile.h"
#include "model/SameFile.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include "GauntryConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>

namespace gauntry {

namespace {

// Whether Oak's lab follows the starters, kept between runs.
const QString LabFollowsKey = QStringLiteral("labFollowsStarters");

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

QString InvalidRom() {
    return QStringLiteral("Invalid ROM. Please select a Pokémon Red, Blue or Yellow ROM.");
}

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString Quoted(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString FormatName(TPatchFormat format) {
    return format == TPatchFormat::Ips ? QStringLiteral("IPS") : QStringLiteral("BPS");
}

} // namespace

TfrmMain::TQuietLoad::~TQuietLoad() {
    if (--window_.loading_ != 0)
        return;
    window_.RememberShownValues();
    ++window_.editRun_;
    window_.RefreshModified();
}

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
    CollectFields();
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
    ConnectEditTracking();
    RememberShownValues();

    // A ROM dropped anywhere on the window opens: no control of its own takes drops.
    setAcceptDrops(true);
    RebuildRecentMenu();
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
    connect(mnuClearRecent, &QAction::triggered, this, &TfrmMain::mnuClearRecentClick);
    connect(mnuQuit, &QAction::triggered, this, &TfrmMain::mnuQuitClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    connect(mnuRivalFollows, &QAction::triggered, this, &TfrmMain::mnuRivalFollowsClick);
    connect(mnuLabFollows, &QAction::toggled, this, &TfrmMain::mnuLabFollowsClick);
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
    connect(qApp, &QApplication::focusChanged, this, [this] { ++editRun_; });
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

// ---- Open and Quit ----

void TfrmMain::mnuOpenClick() {
    if (!MayDropEdits(QStringLiteral("opening another ROM")))
        return;
    PageControl1->setEnabled(false);
    const std::optional<QString> path = dialogs_.AskRomPath(this);
    if (!path) {
        // Cancelled: the window stays as it was, a ROM that was open included.
        PageControl1->setEnabled(document_.IsOpen());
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
        PageControl1->setEnabled(document_.IsOpen());
        return;
    }
    if (rom.version == TGameVersion::None)
        RefuseRom();
    else
        AcceptRom(std::move(rom), path);
}

void TfrmMain::RefuseRom() {
    const TQuietLoad quiet(*this);
    dialogs_.Warn(this, InvalidRom());
    StatusPanel(2)->setText(QStringLiteral("Invalid ROM"));
    document_.Close();
    partyShown_ = false;
    ShowFileName();
    for (QAction* command : {mnuSave, mnuSaveAs, mnuExportPatch, mnuRivalFollows})
        command->setEnabled(false);
    PageControl1->setCurrentWidget(TabSheet1);
    pnlYellow->hide();
    ShowRedBlueStarterGroups(true);
    for (QComboBox* combo : {cmbStart1, cmbStart2, cmbStart3, cmbRStart1, cmbRStart2, cmbRStart3})
        combo->setCurrentIndex(-1);
    for (QSpinBox* level : {txtrstartlevel1, txtrstartlevel2, txtrstartlevel3})
        level->setValue(0);
    PageControl1->setEnabled(false);
    StatusPanel(1)->setText(CopyrightNotice());
}

void TfrmMain::AcceptRom(TOpenedRom rom, const QString& path) {
    const TQuietLoad quiet(*this);
    document_.Open(std::move(rom), path);
    partyShown_ = false; // the controls show the party of the file before
    recent_.Add(path);
    RebuildRecentMenu();

    PageControl1->setEnabled(true);
    SetTabStop(yourChoiceStops_, true);
    SetTabStop(firstBattleStops_, true);
    pnlYellow->hide();
    ShowRedBlueStarterGroups(true);
    SetTabStop(yellowStops_, false);
    for (QRadioButton* caseButton : {btnstart1, btnstart2, btnstart3})
        caseButton->show();
    GroupBox1->setTitle(QStringLiteral("Your Starter Pokémon"));
    StatusPanel(2)->setText(document_.VersionName());
    ShowFileName();
    for (QAction* command : {mnuSave, mnuSaveAs, mnuExportPatch, mnuRivalFollows})
        command->setEnabled(true);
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
    DescribeCases();

    // The version byte alone cannot tell a translation or a moved game from the English
    // one; the bytes around the sites can. The user sees the values first, then why to doubt
    // them.
    if (document_.Layout().status == TLayoutStatus::Unknown)
        dialogs_.Warn(this, LayoutWarning());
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

QString TfrmMain::LayoutWarning() const {
    return QString::fromStdString(UnknownLayoutWarning(document_.Version(), document_.Layout()));
}

void TfrmMain::mnuQuitClick() {
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Exit, Alt+F4 and the window's close button all end here.
    if (!MayDropEdits(QStringLiteral("closing"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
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

std::vector<std::string> TfrmMain::SaveStarterTab() {
    return WriteStarterTab(document_.Image());
}

std::vector<std::string> TfrmMain::WriteStarterTab(TRomImage& image) const {
    if (IsYellowOpen()) {
        TYellowOpening opening;
        opening.oakCatch = {LevelShown(txtoaklevel), SpeciesShown(cmbywild)};
        opening.following = SpeciesShown(cmbfollow);
        opening.heroStarter = {LevelShown(txtystartlevel), SpeciesShown(cmbystart)};
        opening.rivalStarter = {LevelShown(txtyrstartlevel), SpeciesShown(cmbyrivalstart)};
        WriteYellowOpeningSites(image, opening);
        return {};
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
    const auto note = FollowingEvolvesNote(document_.Image(), opening);
    const QString text = note ? QString::fromStdString(*note) : QString();
    Label21->setVisible(note.has_value());
    Label21->setToolTip(text);
    Label21->setAccessibleDescription(text);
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
    TRivalFollowChange change;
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
    if (change.bytes.empty() && change.firstBattleAfter == change.firstBattleBefore)
        return; // the rival follows them already
    document_.History().push(new TRivalFollowStep(
        *this, QStringLiteral("The Rival Follows the Starters"), std::move(change)));
}

void TfrmMain::mnuLabFollowsClick() {
    if (settings_)
        settings_->setValue(LabFollowsKey, mnuLabFollows->isChecked());
    RefreshModified();
}

// ---- History ----

void TfrmMain::ValueEdited(int field) {
    if (loading_ > 0)
        return;
    TField& edited = fields_[static_cast<std::size_t>(field)];
    const int before = edited.shown;
    const int after = ValueShown(edited.control);
    edited.shown = after;
    const bool species = qobject_cast<QComboBox*>(edited.control) != nullptr;
    if (edited.member >= 0 && species)
        ownSpecies_[static_cast<std::size_t>(edited.member)] = true;
    if (document_.IsOpen() && before != after)
        document_.History().push(new TValueStep(
            *this, edited.stepName, {field, edited.member >= 0, battle_}, before, after, editRun_));
    RefreshModified();
}

void TfrmMain::RememberShownValues() {
    for (TField& field : fields_)
        field.shown = ValueShown(field.control);
}

void TfrmMain::ShowValue(const TValuePlace& place, int value) {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    const TField& field = fields_[static_cast<std::size_t>(place.field)];
    PageControl1->setCurrentWidget(place.inBattle ? TabSheet2 : TabSheet1);
    if (place.inBattle) {
        ShowBattle(place.battle);
        if (qobject_cast<QComboBox*>(field.control))
            ownSpecies_[static_cast<std::size_t>(field.member)] = true;
    }
    SetValueShown(field.control, value);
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

void TfrmMain::ShowRivalFollow(const TRivalFollowChange& change, TChangeSide side) {
    if (!document_.IsOpen())
        return;
    const TQuietLoad quiet(*this);
    // The bytes are checked against the image, where the party on show must be first.
    SaveShownParty();
    if (!PutBytes(document_.Image(), change.bytes, side)) {
        dialogs_.Warn(this, QStringLiteral("The rival's parties have changed since The Rival "
                                           "Follows the Starters; they were left as they are."));
        return;
    }
    const auto& firstBattle =
        side == TChangeSide::Before ? change.firstBattleBefore : change.firstBattleAfter;
    QComboBox* const combos[3] = {cmbRStart1, cmbRStart2, cmbRStart3};
    for (std::size_t i = 0; i < 3; ++i)
        combos[i]->setCurrentIndex(firstBattle[i]);
    LoadShownParty();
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

// ---- Save ----

bool TfrmMain::ConfirmSave() {
    // Writing at the English sites of a game laid out otherwise overwrites its code.
    if (document_.Layout().status == TLayoutStatus::Unknown &&
        !dialogs_.AskYesNo(this, LayoutWarning() + QStringLiteral("\n\nSave anyway?")))
        return false;
    // The game tells the player's choice apart by species, so two equal PokéBalls give the
    // rival the wrong teams in every later battle.
    if (IsYellowOpen())
        return true;
    const auto starters = StartersShown().starters;
    const auto equal = EqualStarters(starters);
    return !equal || dialogs_.AskYesNo(
                         this, QString::fromStdString(EqualStartersWarning(
                                   *equal, starters[static_cast<std::size_t>(equal->first - 1)])) +
                                   QStringLiteral(" Save anyway?"));
}

bool TfrmMain::SaveRomTo(const QString& path) {
    if (!document_.IsOpen() || !ConfirmSave())
        return false;
    const int location = lstLocation->currentRow();
    const bool yellow = IsYellowOpen();
    // The file is written before the user is told so; a failure keeps every edit in the
    // window and in the image, and the window on the file it had, so that the next Save
    // writes them again.
    std::vector<std::string> leftAlone;
    try {
        SaveShownParty();
        leftAlone = SaveStarterTab();
        document_.SaveTo(path, *fileSystem_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        RefreshModified();
        return false;
    }
    const TQuietLoad quiet(*this);
    recent_.Add(path);
    RebuildRecentMenu();
    RefreshModified(); // unmarked while the confirmation is up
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
    return true;
}

void TfrmMain::mnuSaveClick() {
    SaveRomTo(document_.Path());
}

void TfrmMain::mnuSaveAsClick() {
    if (!document_.IsOpen())
        return;
    const std::optional<QString> path = dialogs_.AskSaveRomPath(this, document_.Path());
    if (!path)
        return;
    if (SameFile(path->toStdString(), document_.Path().toStdString())) {
        SaveRomTo(document_.Path());
        return;
    }
    // The window goes on editing the new file, so it is held to what Open asks of a file.
    const QString refusal = ReadOnlyRefusal(*path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    SaveRomTo(*path);
}

// ---- Unsaved edits ----

void TfrmMain::WriteShown(TRomImage& image) const {
    image = document_.Image();
    if (partyShown_)
        WriteParty(image, battle_.size);
    WriteStarterTab(image);
}

TRomImage TfrmMain::ImageShown() const {
    TRomImage image;
    WriteShown(image);
    return image;
}

bool TfrmMain::HasUnsavedEdits() const {
    if (!document_.IsOpen())
        return false;
    // Run on every change of a control: the same buffer each time spares a new megabyte.
    WriteShown(shownScratch_);
    return document_.DiffersFromSaved(shownScratch_);
}

void TfrmMain::RefreshModified() {
    setWindowModified(HasUnsavedEdits());
    ShowFileName();
}

bool TfrmMain::MayDropEdits(const QString& before) {
    if (!HasUnsavedEdits())
        return true;
    switch (dialogs_.AskSaveEdits(this, QStringLiteral("Save the edits to %1 before %2?")
                                            .arg(Quoted(FileName(document_.Path())), before))) {
    case TUnsavedAnswer::Save:
        return SaveRomTo(document_.Path());
    case TUnsavedAnswer::Discard:
        return true;
    case TUnsavedAnswer::Cancel:
        break;
    }
    return false;
}

void TfrmMain::ShowFileName() {
    QLabel* panel = StatusPanel(3);
    const QString name = FileName(document_.Path());
    const QString mark = isWindowModified() ? QStringLiteral("*") : QString();
    const int room = panel->contentsRect().width() - panel->fontMetrics().horizontalAdvance(mark);
    panel->setText(panel->fontMetrics().elidedText(name, Qt::ElideMiddle, room) + mark);
    panel->setToolTip(document_.Path().isEmpty() ? QString()
                                                 : QDir::toNativeSeparators(document_.Path()));
    panel->setAccessibleName(
        document_.Path().isEmpty()
            ? QString()
            : QStringLiteral("File %1%2")
                  .arg(name, mark.isEmpty() ? QString() : QStringLiteral(", edited")));
}

// ---- Export Patch ----

void TfrmMain::mnuExportPatchClick() {
    if (!document_.IsOpen())
        return;
    const TRomImage edited = ImageShown();
    if (!document_.DiffersFromSaved(edited)) {
        dialogs_.Inform(this, QStringLiteral("Information"),
                        QStringLiteral("There is nothing to export: the values shown are those "
                                       "of %1 as last opened or saved.")
                            .arg(Quoted(FileName(document_.Path()))));
        return;
    }
    const QFileInfo rom(document_.Path());
    const std::optional<QString> path = dialogs_.AskPatchPath(
        this, rom.dir().filePath(rom.completeBaseName() + QStringLiteral(".bps")));
    if (!path)
        return;
    const std::optional<TPatchFormat> format = PatchFormatOf(path->toStdString());
    if (!format) {
        dialogs_.ReportError(this, QStringLiteral("No patch was written to %1: a patch's name "
                                                  "must end in .ips or .bps.")
                                       .arg(Quoted(*path)));
        return;
    }
    if (SameFile(path->toStdString(), document_.Path().toStdString())) {
        dialogs_.ReportError(this, QStringLiteral("No patch was written: %1 is the ROM itself. "
                                                  "Please choose another name.")
                                       .arg(Quoted(*path)));
        return;
    }
    const TPatch patch = MakePatch(*format, document_.SavedBytes(), edited.Bytes());
    if (patch.error) {
        dialogs_.ReportError(this,
                             QStringLiteral("No %1 patch was written: %2")
                                 .arg(FormatName(*format), QString::fromStdString(*patch.error)));
        return;
    }
    try {
        SaveWholeFile(path->toStdString(), patch.bytes, *fileSystem_);
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    dialogs_.Inform(
        this, QStringLiteral("Information"),
        QStringLiteral("%1 patch written to %2.").arg(FormatName(*format), Quoted(*path)));
}

// ---- Open Recent and dropped files ----

void TfrmMain::OpenGivenRom(const QString& path) {
    const QString refusal = ReadOnlyRefusal(path);
    if (!refusal.isEmpty()) {
        dialogs_.Warn(this, refusal);
        return;
    }
    try {
        // No release table: this read only asks whether the file is a game at all.
        if (OpenRom(path.toStdString(), {}).version == TGameVersion::None) {
            dialogs_.Warn(this, InvalidRom());
            return;
        }
    } catch (const TRomError& error) {
        dialogs_.ReportError(this, QString::fromUtf8(error.what()));
        return;
    }
    if (!MayDropEdits(QStringLiteral("opening another ROM")))
        return;
    // Read again: a Save just now may have written this very file.
    PageControl1->setEnabled(false);
    OpenRomFile(path);
}

void TfrmMain::OpenRecentFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        recent_.Remove(path);
        RebuildRecentMenu();
        dialogs_.Warn(this, QStringLiteral("%1 no longer exists. It has been removed from the "
                                           "recent files.")
                                .arg(Quoted(path)));
        return;
    }
    OpenGivenRom(path);
}

void TfrmMain::mnuClearRecentClick() {
    recent_.Clear();
    RebuildRecentMenu();
}

void TfrmMain::RebuildRecentMenu() {
    const QStringList paths = recent_.Paths();
    mnuOpenRecent->menuAction()->setEnabled(!paths.isEmpty());
    if (paths == recentShown_)
        return; // the same file opened again: the entries already say so
    recentShown_ = paths;
    for (QAction* action : recentActions_) {
        mnuOpenRecent->removeAction(action);
        action->deleteLater(); // it may be the one whose command is running
    }
    recentActions_.clear();
    for (int k = 0; k < paths.size(); ++k) {
        const QString path = paths[k];
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(k + 1).arg(shown), mnuOpenRecent);
        action->setObjectName(QStringLiteral("mnuRecent%1").arg(k + 1));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        mnuOpenRecent->insertAction(recentSeparator_, action);
        recentActions_.push_back(action);
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Every drop of files is taken, so that one refused can say why.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // After the drop has returned: the program the file came from waits until then, and the
    // question and the messages below are modal.
    const QList<QUrl> urls = event->mimeData()->urls();
    QMetaObject::invokeMethod(
        this, [this, urls] { OpenDroppedUrls(urls); }, Qt::QueuedConnection);
}

void TfrmMain::OpenDroppedUrls(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        dialogs_.Warn(this, QStringLiteral("Please drop one ROM at a time."));
        return;
    }
    if (!urls.front().isLocalFile()) {
        dialogs_.Warn(this, QStringLiteral("%1 is not a file on this computer. Please drop a "
                                           "Pokémon Red, Blue or Yellow ROM file.")
                                .arg(urls.front().toDisplayString()));
        return;
    }
    const QString path = urls.front().toLocalFile();
    if (QFileInfo(path).isDir()) {
        dialogs_.Warn(this, QStringLiteral("%1 is a folder. Please drop a Pokémon Red, Blue or "
                                           "Yellow ROM file.")
                                .arg(Quoted(path)));
        return;
    }
    OpenGivenRom(path);
}

} // namespace gauntry
