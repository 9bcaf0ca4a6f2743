// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every window test stands on: the seam answered by the test and recording what the
// user would have seen, both windows made as start-up makes them, and controls looked up
// by their object names.

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/UserDialogs.h"

#include <QComboBox>
#include <QSpinBox>

#include "fixtures/RomFixture.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gauntry::testing {

struct TShownMessage {
    enum class Kind { Warning, Information, Error, Question };
    Kind kind;
    QString caption;
    QString text;
};

class TRecordingDialogs : public TUserDialogs {
public:
    // Answers, taken in order. No path left means the user cancels; no answer left means No.
    std::deque<QString> romPaths;
    std::deque<bool> answers;
    bool browserStarts = true;
    // The question before edits are dropped: no answer left means Discard, so that a test
    // that does not care goes on as the window did before it asked.
    std::deque<TUnsavedAnswer> unsavedAnswers;
    // The question when another program changed values the window changes too: no answer
    // left means Cancel.
    std::deque<TBothChangedAnswer> bothChangedAnswers;
    // Save As and Export Patch: no path left means the user cancels.
    std::deque<QString> saveRomPaths;
    std::deque<QString> patchPaths;
    // Edit, Randomize...: no draw left means the user cancels.
    std::deque<TRandomizeOptions> draws;
    // File, Play Settings... and the first Play in Emulator: no program left means the user
    // cancels.
    std::deque<TEmulatorChoice> emulators;
    // Run while a warning or an information box is up, before the user closes it.
    std::function<void()> whileWarned;
    std::function<void()> whileInformed;
    std::function<void()> whileAskedToSave;

    // What the user saw. The question about unsaved edits is kept apart from the messages.
    int romPathAsked = 0;
    std::vector<TShownMessage> shown;
    std::vector<QUrl> addresses;
    std::vector<QString> unsavedAsked;
    std::vector<QString> bothChangedAsked;
    std::vector<QString> saveRomPathsSuggested;
    std::vector<QString> patchPathsSuggested;
    std::vector<TRandomizeOptions> drawsSuggested;
    std::vector<TEmulatorChoice> emulatorsSuggested;
    std::vector<QString> copyFoldersShown;

    std::optional<QString> AskRomPath(QWidget* parent) override;
    void Warn(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& caption, const QString& text) override;
    void ReportError(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    TUnsavedAnswer AskSaveEdits(QWidget* parent, const QString& text) override;
    TBothChangedAnswer AskBothChanged(QWidget* parent, const QString& text) override;
    std::optional<QString> AskSaveRomPath(QWidget* parent, const QString& suggested) override;
    std::optional<QString> AskPatchPath(QWidget* parent, const QString& suggested) override;
    std::optional<TRandomizeOptions> AskRandomize(QWidget* parent,
                                                  const TRandomizeOptions& suggested) override;
    std::optional<TEmulatorChoice> AskEmulator(QWidget* parent, const TEmulatorChoice& suggested,
                                               const QString& copiesFolder) override;
    bool OpenAddress(const QUrl& address) override;

    // The messages of one kind, in the order shown.
    std::vector<TShownMessage> Shown(TShownMessage::Kind kind) const;
};

// The child of `root` with this object name; a missing control ends the test run loudly.
QObject* FindNamed(const QObject* root, const QString& name);

template <typename T> T* Child(const QObject* root, const char* name) {
    auto* found = qobject_cast<T*>(FindNamed(root, QString::fromUtf8(name)));
    if (!found)
        qFatal("control \"%s\" is not a %s", name, T::staticMetaObject.className());
    return found;
}

// frmMain and frmAbout as start-up makes them, on a recording seam.
struct TWindows {
    TWindows();
    ~TWindows();
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> frmMain;
    TfrmAbout* frmAbout = nullptr; // owned by frmMain

    template <typename T> T* Main(const char* name) const { return Child<T>(frmMain.get(), name); }
    template <typename T> T* About(const char* name) const { return Child<T>(frmAbout, name); }
};

// The base of the window tests that open ROMs: fresh windows and a fresh folder for every
// test function, gone again after it.
class TWindowTestCase : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<TWindows> w;
    std::unique_ptr<fixtures::TTempDir> dir;

private slots:
    void init();
    void cleanup();
};

// A file system whose final rename fails, as on a disk that refuses the new file.
class TRefusingFileSystem : public TFileSystem {
public:
    int Rename(const std::string& from, const std::string& to) override;
};

// The path of a file in a temporary folder, as the window takes it.
QString PathText(const std::filesystem::path& path);

// Writes `rom` into `dir` and opens it through File, Open ROM...; returns its path.
QString OpenRom(TWindows& w, const fixtures::TTempDir& dir, const std::vector<std::uint8_t>& rom,
                const std::string& name = "game.gb");

// What a user does: click a location, click a case button, pick a species with the keyboard.
void ClickLocation(TWindows& w, int location);
void ClickCase(TWindows& w, int caseNumber);
void PickSpecies(QComboBox* combo, int position);

// The Rival Battles tab as a user picks a battle: the tab, the location, then the case
// where the battle has one (NoCase where it has none).
void ShowBattle(TWindows& w, int location, int caseNumber);
// The species list and the level edit of member `slot` (1 to 6) of the party on show.
QComboBox* MemberSpecies(const TWindows& w, int slot);
QSpinBox* MemberLevel(const TWindows& w, int slot);
// A level as a user types it: the whole text selected, the digits, then Enter.
void TypeLevel(QSpinBox* edit, int level);

// A member of a rival's party as a user leaves it, and the way there.
struct TMemberLeft {
    int location;
    int caseNumber; // NoCase where the battle has none
    int slot;
    const char* species;
    int level;
};
void LeaveMember(TWindows& w, const TMemberLeft& member);

// Drops these files on the main window, as a file manager does, and lets the window act.
void DropFiles(TWindows& w, const QList<QUrl>& urls);
QList<QUrl> FileUrls(const QStringList& paths);
// File, Open Recent: the files listed, in order, and the entry for one of them (or nullptr).
QStringList RecentFiles(const TWindows& w);
QAction* RecentEntry(const TWindows& w, const QString& path);

// Everything the user can see or use in the main window, and the editing state behind it,
// one line per item, so that two moments can be compared and a difference named.
QStringList Snapshot(const TWindows& w);

// The name of a species list position, as the combos show it.
QString SpeciesText(int position);
int SpeciesNamed(const char* name);

// The 16 species combos and the 12 level spin edits of the main window, by name.
extern const char* const SpeciesComboNames[16];
extern const char* const LevelEditNames[12];

} // namespace gauntry::testing
