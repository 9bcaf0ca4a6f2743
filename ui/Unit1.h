#pragma once

// The editing window. The image of the open ROM (RomStream) is the only store of game data:
// the handlers read values from it into the controls through the model's readers, the
// controls hold the user's edits, and Save writes them back through the model's writers,
// then the whole image over the file it came from, then reads everything back. Nothing
// reaches the disk except through Save, and the window never computes an offset itself.

#include "ui_Unit1.h"

#include "model/FileSystem.h"
#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/RomImage.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;

namespace gauntry {

class TfrmAbout;
class TUserDialogs;
struct TOpenedRom;
struct TRedBlueStarters;

class TfrmMain : public QMainWindow, private Ui::TfrmMain {
    Q_OBJECT
public:
    explicit TfrmMain(TUserDialogs& dialogs, QWidget* parent = nullptr);

    // The window that Help, About shows; start-up makes it after this one.
    void SetAboutWindow(TfrmAbout* about) { frmAbout = about; }

    // The releases the layout check knows; tests stand fixtures in for the real games.
    void SetKnownReleases(std::vector<TKnownRelease> releases) {
        knownReleases_ = std::move(releases);
    }
    // The file system Save writes through; tests make it fail.
    void SetFileSystem(TFileSystem& fileSystem) { fileSystem_ = &fileSystem; }

    // Opens a ROM as Open ROM does once a file is chosen.
    void OpenRomFile(const QString& path);
    // A path given at start: refused, as the open dialog refuses it, when it is read-only.
    void OpenRomFromCommandLine(const QString& path);

    // Menu commands.
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuQuitClick();
    void mnuAboutClick();

    // Starter tab.
    void loadredblue();
    void loadyellow();
    void cmbStart1Change();
    void cmbStart2Change();
    void cmbStart3Change();

    // Rival battles tab.
    void lstLocationClick();
    void btnstart1Change();
    void btnstart2Change();
    void btnstart3Change();
    void load2poke();
    void load4poke();
    void load5poke();
    void load6poke();
    void save2poke();
    void save4poke();
    void save5poke();
    void save6poke();

    // The two panels of the status bar.
    QLabel* StatusPanel(int panel) const;

    // What is open: the image, its version's display name, the file it came from.
    const std::optional<TRomImage>& Image() const { return RomStream; }
    const QString& VersionName() const { return RomVersion; }
    const QString& RomPath() const { return romPath_; }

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

    bool IsYellowOpen() const { return IsYellow(version_); }
    struct TTabStopGroup {
        std::vector<std::pair<QWidget*, Qt::FocusPolicy>> controls; // and their own policies
        bool on = true;
    };
    void CollectTabStops(TTabStopGroup& group, QWidget* container);
    void SetTabStop(TTabStopGroup& group, bool on);
    void SelectLocation(int location);
    void RefuseRom();
    void AcceptRom(TOpenedRom rom, const QString& path);
    QString LayoutWarning() const;
    bool ConfirmSave();
    void StarterChanged(QComboBox* starter, QRadioButton* caseButton);
    void LoadParty(int size);
    void SaveParty(int size);
    void LoadShownParty();
    void SaveShownParty();
    std::vector<std::string> SaveStarterTab();
    TRedBlueStarters StartersShown() const;

    TUserDialogs& dialogs_;
    TfrmAbout* frmAbout = nullptr;
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    std::array<QComboBox*, 6> rivalSpecies_{};
    std::array<QSpinBox*, 6> rivalLevels_{};
    TFileSystem* fileSystem_ = &SystemFileSystem();
    TTabStopGroup yourChoiceStops_, firstBattleStops_, yellowStops_;
    std::vector<TKnownRelease> knownReleases_{KnownReleases.begin(), KnownReleases.end()};

    // The editing state: the open image (none until an accepted Open), its version and that
    // version's display name, the rival battle on show, and the file it was loaded from.
    std::optional<TRomImage> RomStream;
    TGameVersion version_ = TGameVersion::None;
    QString RomVersion;
    TRivalBattle battle_{0, NoCase, 0, 0};
    QString romPath_;
    TLayoutReport layout_; // of the open image, checked when it was opened

    // Whether the current mouse press on the location list already changed the selection,
    // so that its click does not run the location handler a second time.
    bool pressChangedLocation_ = false;
};

} // namespace gauntry
