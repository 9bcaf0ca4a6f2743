#pragma once

// The editing window. Its controls, menus and status bar come from Unit1.ui; this class
// fills the item lists, wires every event to its handler and owns the editing state.

#include "ui_Unit1.h"

#include <QMainWindow>

class QLabel;

namespace gauntry {

class TfrmAbout;
class TUserDialogs;

class TfrmMain : public QMainWindow, private Ui::TfrmMain {
    Q_OBJECT
public:
    explicit TfrmMain(TUserDialogs& dialogs, QWidget* parent = nullptr);

    // The window that Help, About shows; start-up makes it after this one.
    void SetAboutWindow(TfrmAbout* about) { frmAbout = about; }

    // Menu commands.
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuQuitClick();
    void mnuAboutClick();

    // Starter tab.
    void cmbStart1Change();
    void cmbStart2Change();
    void cmbStart3Change();

    // Rival battles tab.
    void lstLocationClick();
    void btnstart1Change();
    void btnstart2Change();
    void btnstart3Change();

    // The two panels of the status bar.
    QLabel* StatusPanel(int panel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillItemLists();
    void BuildStatusBar();
    void ConnectMenus();
    void ConnectStarterTab();
    void ConnectRivalBattlesTab();
    void LocationChangedByUser();
    void LocationClickedByUser();

    TUserDialogs& dialogs_;
    TfrmAbout* frmAbout = nullptr;
    QLabel* statusPanels_[2] = {nullptr, nullptr};

    // Whether the current mouse press on the location list already changed the selection,
    // so that its click does not run the location handler a second time.
    bool pressChangedLocation_ = false;
};

} // namespace gauntry
