#include "Unit1.h"

#include "Unit2.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "model/RivalBattles.h"
#include "model/Species.h"

#include "GauntryConfig.h"

#include <QEvent>
#include <QLayout>
#include <QStatusBar>

namespace gauntry {

namespace {

QString CopyrightNotice() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

QString FromModel(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
    FillItemLists();
    BuildStatusBar();

    // 478 x 480 under the menu bar, whatever height the menu bar takes, and never resized.
    centralWidget()->setFixedSize(478, 457);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(332, 122);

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

void TfrmMain::mnuOpenClick() {}

void TfrmMain::mnuSaveClick() {}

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

void TfrmMain::cmbStart1Change() {}
void TfrmMain::cmbStart2Change() {}
void TfrmMain::cmbStart3Change() {}

void TfrmMain::lstLocationClick() {}

void TfrmMain::btnstart1Change() {
    lstLocationClick();
}
void TfrmMain::btnstart2Change() {
    lstLocationClick();
}
void TfrmMain::btnstart3Change() {
    lstLocationClick();
}

} // namespace gauntry
