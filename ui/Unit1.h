// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editing window over one document (TDocument): the open ROM's image, the file as last
// opened or saved, its path and version. The image is the only store of game data: the
// handlers read values from it into the controls through the model's readers, the controls
// hold the user's edits, and Save writes them back through the model's writers, then the
// whole image over the file it came from, then reads everything back. The rival battle the
// user leaves is written into the image as Save would write it, so that every battle keeps
// its edits. Nothing reaches the ROM except through Save and Save As, and the window never
// computes an offset itself.
//
// What the controls describe, written into a copy of the image as Save would write it, is
// compared with the file as last opened or saved: that is whether there are unsaved edits,
// and what Export Patch writes.
//
// Each change of a value by the user is a step of the document's history (EditSteps.h);
// loads by the window itself never are. Undo and Redo put the value back through the window,
// which first brings its place on show.
//
// Play in Emulator writes that same image, never the ROM, to a copy of the window's own and
// starts the user's emulator on it; the edits stay unsaved.
//
// Other programs write the file too. When the watcher notices a change, when the window
// becomes active and right before Save, the file is compared with the bytes as last read or
// saved; what changed is read again, and the unsaved edits, taken as values, are laid over it
// (core/LayOver.h). Only values that both changed need the user.
//
// Unit1.cpp holds the form and the handlers of its tabs and of the Edit and Help menus,
// Unit1Files.cpp the File menu's commands, Unit1Edits.cpp the history and the unsaved mark,
// Unit1Play.cpp Play in Emulator and its settings, Unit1Disk.cpp what another program changed
// on disk.

#include "ui_Unit1.h"

#include "core/Messages.h"
#include "core/Randomize.h"
#include "model/FileSystem.h"
#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/RomImage.h"

#include "Document.h"
#include "EditSteps.h"
#include "Emulator.h"
#include "RecentFiles.h"
#include "SpeciesPictures.h"

#include <QMainWindow>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QSettings;

namespace gauntry {

class TfrmAbout;
class THelpWindow;
class TPlaySession;
class TUserDialogs;
struct TOpenedRom;
struct TRedBlueStarters;

class TfrmMain : public QMainWindow, private Ui::TfrmMain, private TStepView {
    Q_OBJECT
public:
    explicit TfrmMain(TUserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The window that Help, About shows, made the first time it is asked for: the start of
    // the program need not wait for it.
    TfrmAbout* AboutWindow();
    // The window that Help, Gauntry! Help shows, made the first time it is asked for.
    THelpWindow* HelpWindow();

    // The releases the layout check knows; tests stand fixtures in for the real games.
    void SetKnownReleases(std::vector<TKnownRelease> releases) {
        knownReleases_ = std::move(releases);
    }
    // The file system Save, Save As and Export Patch write through; tests make it fail.
    void SetFileSystem(TFileSystem& fileSystem) { fileSystem_ = &fileSystem; }
    // Where Open Recent keeps its list, and Play in Emulator its emulator. Without settings
    // they last as long as the window.
    void SetSettings(QSettings& settings);
    // The folder Play in Emulator writes its copies in, and how soon an emulator that ends
    // with an error has failed to start; tests give their own.
    void SetPlayFolder(const QString& root) { playRoot_ = root; }
    void SetPlayQuickExit(std::chrono::milliseconds span) { playQuickExit_ = span; }

    // Opens a ROM as Open ROM does once a file is chosen.
    void OpenRomFile(const QString& path);
    // A path given at start: refused, as the open dialog refuses it, when it is read-only.
    void OpenRomFromCommandLine(const QString& path);

    // Menu commands.
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuSaveAsClick();
    void mnuExportPatchClick();
    void mnuPlayClick();
    void mnuPlaySettingsClick();
    void mnuClearRecentClick();
    void mnuQuitClick();
    void mnuAboutClick();
    void mnuHelpContentsClick();
    void mnuRivalFollowsClick();
    void mnuLabFollowsClick();
    void mnuPartnerFollowsClick();
    void mnuRandomizeClick();
    // File, Open Recent with this file chosen.
    void OpenRecentFile(const QString& path);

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

    // The panels of the status bar: 1 and 2 as they always were, 3 the open file's name.
    QLabel* StatusPanel(int panel) const;

    // What is open: the image, its version's display name, the file it came from.
    const std::optional<TRomImage>& Image() const { return document_.Stream(); }
    const QString& VersionName() const { return document_.VersionName(); }
    const QString& RomPath() const { return document_.Path(); }
    // The open file's pictures, as the species lists show them.
    TSpeciesPictures& SpeciesPictures() { return pictures_; }
    // Whether Save would change the file: edits in the controls, or in the image (battles
    // left, or a save that failed); or the file is no longer the one opened.
    bool HasUnsavedEdits() const;

    // Shows the window, and completes it the first time (CompleteWindow).
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Loads by the window itself: they make no step, and the unsaved-edits check runs once,
    // when the last one ends, rather than for every control a load sets.
    class TQuietLoad {
    public:
        explicit TQuietLoad(TfrmMain& window) : window_(window) { ++window_.loading_; }
        ~TQuietLoad();
        TQuietLoad(const TQuietLoad&) = delete;
        TQuietLoad& operator=(const TQuietLoad&) = delete;

    private:
        TfrmMain& window_;
    };

    // What the window's frame does not wait for: the pictures, and the lists' items, which
    // nothing shows before a file is open (the tabs are disabled until then). Done once, as
    // soon as the window is on its way to the screen (or when a file is opened before), and
    // before the first paint or anything the user does reaches it.
    void CompleteWindow();
    // The banner, the arrows and the menus' icons. The form names no picture: it would read
    // each by its file name alone (see Picture).
    void ShowPictures();
    void FillItemLists();
    void BuildStatusBar();
    void ConnectMenus();
    void ConnectStarterTab();
    void ConnectRivalBattlesTab();
    void CollectFields();
    void ConnectEditTracking();
    void LocationChangedByUser();
    void LocationClickedByUser();
    void LocationSelected();

    bool IsYellowOpen() const { return IsYellow(document_.Version()); }
    struct TTabStopGroup {
        std::vector<std::pair<QWidget*, Qt::FocusPolicy>> controls; // and their own policies
        bool on = true;
    };
    void CollectTabStops(TTabStopGroup& group, QWidget* container);
    void SetTabStop(TTabStopGroup& group, bool on);
    void SelectLocation(int location);
    void RefuseRom();
    void AcceptRom(TOpenedRom rom, const QString& path);
    void ShowRedBlueStarterGroups(bool shown);
    void DescribeCases();
    // The case buttons of the Rival Battles tab take the starters' names.
    void NameCasesAfterStarters();
    QString LayoutWarning() const;
    // Asks about what Save would write that may harm the game; `anyway` ends each question.
    bool ConfirmSave(const QString& anyway = QString::fromUtf8(SaveAnywayQuestion));
    bool SaveRomTo(const QString& path, TDocument::TOverwrite overwrite);
    // Save over the document's own file, once what another program wrote there is taken in;
    // where the file no longer stands for the document, Save As, or its place again.
    bool SaveOwnFile();
    void StarterChanged(QComboBox* starter, QRadioButton* caseButton);
    void LoadParty(int size);
    void SaveParty(int size);
    void WriteParty(TRomImage& image, int size) const;
    void LoadShownParty();
    void SaveShownParty();
    // Returns what Oak's lab left as it was, for the user to read.
    std::vector<std::string> WriteStarterTab(TRomImage& image) const;
    TRedBlueStarters StartersShown() const;
    void ShowFollowingNote();

    // A control whose value the user edits: the name its steps carry, the member of the
    // rival's party it stands for (or -1), and its value as last shown (FieldValue), which a
    // change of the control changes from.
    struct TField {
        QWidget* control;
        QString stepName;
        int member;
        int shown;
    };

    // The history: a user's change of a value becomes a step; undoing or redoing one shows it.
    void ValueEdited(int field);
    void RememberShownValues();
    // A field's value as its steps keep it, and back.
    bool IsMemberSpecies(const TField& field) const;
    int FieldValue(const TField& field) const;
    void ShowFieldValue(const TField& field, int value);
    void ShowValue(const TValuePlace& place, int value) override;
    void ShowRivalFollow(const TRivalFollowChange& change, TChangeSide side) override;
    void ShowDraw(const TDrawChange& change, TChangeSide side) override;
    // Puts one side of a command's bytes back into the image, the party on show written into
    // it first; when the bytes have changed since, says so (naming the command) and is false.
    bool PutCommandBytes(const std::vector<TByteChange>& bytes, TChangeSide side,
                         const QString& changedSince);
    // The Starter tab's values that an image holds, by field, as its loaders show them.
    std::vector<std::pair<int, int>> StarterTabValues(const TRomImage& image) const;
    // The draw in effect in the first status panel's tooltip and description, and, when there
    // is one, in its text.
    void ShowDrawInEffect();
    // A text as the first status panel shows it: cut short at the end where it does not fit.
    QString FirstPanelText(const QString& text) const;
    // The first panel's tooltip and description: a note it shows, whole, then the draw in
    // effect.
    void SetFirstPanelTip(const QString& note);
    // A party that holds one line twice after The Rival Follows the Starters, in the first
    // panel until a battle's offset or a draw takes its place.
    void ShowFollowNote(const QString& note);
    void ShowBattle(const TRivalBattle& battle);

    // The image that Save would write now, and that Play in Emulator plays; with what Oak's
    // lab leaves as it was, for the user to read.
    TRomImage ImageShown(std::vector<std::string>* leftAlone = nullptr) const;
    std::vector<std::string> WriteShown(TRomImage& image) const;
    void RefreshModified();
    // Asks before the edits would be lost; false when the user cancels or Save fails.
    bool MayDropEdits(const QString& before);
    // A ROM given without the dialog, by Open Recent or a drop: refused before the question
    // when it could not be opened, so that a wrong file costs nothing.
    void OpenGivenRom(const QString& path);
    void OpenDroppedUrls(const QList<QUrl>& urls);

    // The file on disk, against the bytes as last read or saved. Notice: the watcher's hint,
    // where nothing is asked while the window is not active; Look: the window became active,
    // or a save found the file changed; BeforeSave: Save is about to write over it. True when
    // the file and the document agree now (taken in, or nothing changed); false when the user
    // chose to decide later, or the file no longer stands for the document.
    enum class TDiskCheck { Notice, Look, BeforeSave };
    void ConnectFileWatch();
    void FileNoticed();
    bool CheckFileOnDisk(TDiskCheck why);
    bool FileBecameOther(TDiskCheck why, const QString& reason);
    bool TakeInDiskContent(TOpenedRom now, TDiskCheck why);
    void ShowDiskContent(TOpenedRom now, TRomImage image, bool edited);

    // Play in Emulator: the emulator remembered, or asked for; the session of copies, made when
    // first needed; starting an emulator, and what its failure asks.
    std::optional<TEmulatorChoice> RememberedEmulator() const;
    std::optional<TEmulatorChoice> AskEmulator();
    TPlaySession& PlaySession();
    void StartEmulator(const TEmulatorChoice& emulator, const QString& copy);
    void EmulatorFailed(const TEmulatorChoice& emulator, const QString& copy,
                        const QString& reason);
    // Removes the copies whose emulator has ended; hands on those still played.
    void EndPlaying();
    void RebuildRecentMenu();
    void ShowFileName();

    TUserDialogs& dialogs_;
    TfrmAbout* frmAbout = nullptr;
    THelpWindow* frmHelp_ = nullptr;
    QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
    std::array<QComboBox*, 6> rivalSpecies_{};
    std::array<QSpinBox*, 6> rivalLevels_{};
    TFileSystem* fileSystem_ = &SystemFileSystem();
    TTabStopGroup yourChoiceStops_, firstBattleStops_, yellowStops_;
    std::vector<TKnownRelease> knownReleases_{KnownReleases.begin(), KnownReleases.end()};

    std::vector<TField> fields_;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    // Changes of one control in one run of the user's work on it make one step; leaving the
    // control, Enter, a load, Undo and Redo start a new run.
    int editRun_ = 0;
    QMetaObject::Connection focusMoves_; // the application's, which outlives the window

    // The draw that the last Edit, Randomize... in the history made ("Seed 1234, ..."), or
    // empty; and the rule and change the dialog offers next.
    QString drawInEffect_;
    TRandomizeOptions nextDraw_;

    TDocument document_;                   // nothing open until an accepted Open
    TSpeciesPictures pictures_{document_}; // the open file's, decoded when first shown
    TRivalBattle battle_{0, NoCase, 0, 0}; // the rival battle on show
    bool partyShown_ = false;              // whether the party controls show battle_ of this file
    // Whether member k's species is the party's own, read or picked, and not one that a byte of
    // no species left from another party: only the party's own is written.
    std::array<bool, MaxPartySize> ownSpecies_{};
    mutable TRomImage shownScratch_; // the unsaved-edits check's own copy

    TRecentFiles recent_;
    QSettings* settings_ = nullptr;
    std::vector<QAction*> recentActions_;
    QStringList recentShown_; // the paths recentActions_ stand for
    QAction* recentSeparator_ = nullptr;
    int loading_ = 0;
    bool completed_ = false;
    bool checkingDisk_ = false; // a check of the file on disk is running, maybe asking

    std::optional<TEmulatorChoice> emulator_;    // without settings
    TPlaySession* play_ = nullptr;               // a child, once the window has played
    QString playRoot_;                           // empty: the system's temporary folder
    std::chrono::milliseconds playQuickExit_{0}; // 0: TPlaySession's own

    // Whether the current mouse press on the location list already changed the selection,
    // so that its click does not run the location handler a second time.
    bool pressChangedLocation_ = false;
};

} // namespace gauntry
