// SPDX-License-Identifier: GPL-3.0-or-later
// File, Play in Emulator with a real program standing in for the emulator (PlayStandIn): it is
// asked for once, gets the copy's path as one last argument, and the copy holds what Save then
// writes while the ROM stays as it was. Save's questions come first; a program that has gone,
// is none or ends at once with an error is named with the reason, and another may be chosen.
// Copies go when the window closes, once their emulator has ended, and a running emulator is
// never stopped; what a run left behind goes at the next start unless a window still plays it.

#include "WindowHarness.h"

#include "fixtures/LayoutFixture.h"
#include "ui/PlaySession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Built beside the test.
QString StandIn() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("PlayStandIn.exe");
#else
    const QString name = QStringLiteral("PlayStandIn");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Everything in a folder, hidden files and locks included.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// What the stand-in saw of one play.
struct TPlayed {
    QStringList arguments;
    QByteArray bytes;
    QString copy() const {
        return QDir::fromNativeSeparators(arguments.value(arguments.size() - 1));
    }
};

} // namespace

class PlayTest : public TWindowTestCase {
    Q_OBJECT

private:
    QString root_;    // where the window writes its copies
    QString records_; // where the stand-in writes what it saw (a space in the name on purpose)

    // The window as the application makes it, its copies in this test's folder; answers the
    // question before the close so that the close is not held up.
    void Prepare(TWindows& windows) {
        windows.frmMain->SetPlayFolder(root_);
        // Long enough that a stand-in that fails at once always fails within it, even under
        // Wine on a busy machine; the window's own span is a few seconds.
        windows.frmMain->SetPlayQuickExit(std::chrono::minutes(10));
    }
    TEmulatorChoice Recorder() const {
        return {StandIn(), QStringLiteral("record \"%1\"").arg(Native(records_))};
    }
    void PressF5(TWindows& windows) {
        QApplication::setActiveWindow(windows.frmMain.get());
        QTest::keySequence(windows.frmMain.get(), QKeySequence(Qt::Key_F5));
    }
    // Waits for the stand-in's record of the copy named `name`, read whole: under Wine, a read
    // just after the record was renamed into place once came back empty.
    std::optional<TPlayed> Played(const QString& name) const {
        const QString args = QDir(records_).filePath(name + QStringLiteral(".args"));
        QByteArray lines;
        if (!QTest::qWaitFor([&] { return (lines = Bytes(args)).endsWith('\n'); }, 60000))
            return std::nullopt;
        TPlayed played;
        played.arguments = QString::fromUtf8(lines).split(QLatin1Char('\n'));
        played.arguments.removeLast(); // after the last line's end
        played.bytes = Bytes(QDir(records_).filePath(name + QStringLiteral(".bytes")));
        return played;
    }
    QString Record(const QString& name) const { return QDir(records_).filePath(name); }

private slots:
    void init() {
        w = std::make_unique<TWindows>();
        dir = std::make_unique<fixtures::TTempDir>();
        root_ = PathText(*dir / "plays");
        records_ = PathText(*dir / "record here");
        QVERIFY(QDir().mkpath(records_));
        Prepare(*w);
    }

    void anEditIsPlayedAsSaveThenWritesIt() {
        QSettings settings(PathText(*dir / "settings.ini"), QSettings::IniFormat);
        w->frmMain->SetSettings(settings);
        const auto rom = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, rom, "my game.gb");
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        w->dialogs.emulators.push_back(Recorder());

        PressF5(*w);
        QCOMPARE(w->dialogs.emulatorsSuggested.size(), std::size_t(1));
        QCOMPARE(w->dialogs.copyFoldersShown.front(), root_);
        const std::optional<TPlayed> first = Played(QStringLiteral("my game (play 1).gb"));
        QVERIFY(first);
        // The copy's path, whole, after the arguments typed, in a folder of the window's own.
        QCOMPARE(first->arguments,
                 (QStringList{QStringLiteral("record"), Native(records_), Native(first->copy())}));
        QCOMPARE(QFileInfo(first->copy()).dir().absolutePath(),
                 QDir(root_).filePath(QFileInfo(first->copy()).dir().dirName()));
        QCOMPARE(settings.value(QStringLiteral("playProgram")).toString(), Recorder().program);
        QCOMPARE(settings.value(QStringLiteral("playArguments")).toString(), Recorder().arguments);
        // The ROM as it was, nothing beside it, the edit still unsaved.
        QCOMPARE(Bytes(path), Bytes(rom));
        QCOMPARE(Entries(PathText(dir->Path())),
                 (QStringList{QStringLiteral("my game.gb"), QStringLiteral("plays"),
                              QStringLiteral("record here"), QStringLiteral("settings.ini")}));
        QVERIFY(w->frmMain->isWindowModified());
        QVERIFY(first->bytes != Bytes(rom));
        w->frmMain->mnuSaveClick();
        QCOMPARE(Bytes(path), first->bytes);

        // Another edit, another F5: nothing is asked, and the new edit is played.
        LeaveMember(*w, {0, 1, 1, "Gengar", 30});
        PressF5(*w);
        const std::optional<TPlayed> second = Played(QStringLiteral("my game (play 2).gb"));
        QVERIFY(second);
        QCOMPARE(w->dialogs.emulatorsSuggested.size(), std::size_t(1));
        QCOMPARE(second->arguments.size(), 3);
        QVERIFY(w->frmMain->isWindowModified());
        QVERIFY(second->bytes != first->bytes);
        w->frmMain->mnuSaveClick();
        QCOMPARE(Bytes(path), second->bytes);
        QVERIFY(w->dialogs.Shown(TShownMessage::Kind::Question).empty());

        // Play Settings... shows the program remembered and changes it.
        TEmulatorChoice other = Recorder();
        other.arguments += QStringLiteral(" --fast");
        w->dialogs.emulators.push_back(other);
        w->Main<QAction>("mnuPlaySettings")->trigger();
        QCOMPARE(w->dialogs.emulatorsSuggested.back(), Recorder());
        QCOMPARE(settings.value(QStringLiteral("playArguments")).toString(), other.arguments);
    }

    void playIsOnlyThereWhileAROMIsOpen() {
        auto* play = w->Main<QAction>("mnuPlay");
        QVERIFY(!play->isEnabled());
        PressF5(*w);
        QVERIFY(w->dialogs.emulatorsSuggested.empty());
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        QVERIFY(play->isEnabled());
        OpenRom(*w, *dir, fixtures::ShortRom(0x200, 0x00), "other.gb");
        QVERIFY(!play->isEnabled());
        QVERIFY(!QFileInfo::exists(root_));
    }

    void savesQuestionsComeFirst_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("yes");
        QTest::newRow("equal starters, No") << "equal" << false;
        QTest::newRow("equal starters, Yes") << "equal" << true;
        QTest::newRow("unknown layout, No") << "layout" << false;
    }

    void savesQuestionsComeFirst() {
        QFETCH(QString, kind);
        QFETCH(bool, yes);
        if (kind == QStringLiteral("equal")) {
            OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
            PickSpecies(w->Main<QComboBox>("cmbStart3"), SpeciesNamed("Charmander"));
        } else {
            OpenRom(*w, *dir, fixtures::BuildShiftedRom(TGameVersion::Blue));
        }
        w->dialogs.answers.push_back(yes);
        w->dialogs.emulators.push_back(Recorder());
        PressF5(*w);
        const auto questions = w->dialogs.Shown(TShownMessage::Kind::Question);
        QCOMPARE(questions.size(), std::size_t(1));
        QVERIFY2(questions.front().text.endsWith(kind == QStringLiteral("equal")
                                                     ? QStringLiteral("choice. Play anyway?")
                                                     : QStringLiteral("\n\nPlay anyway?")),
                 qPrintable(questions.front().text));
        if (!yes) {
            QVERIFY(w->dialogs.emulatorsSuggested.empty());
            QVERIFY(!QFileInfo::exists(root_));
            return;
        }
        QVERIFY(Played(QStringLiteral("game (play 1).gb")));
    }

    // %1 in a program is the test's folder, %2 in a reason the program.
    void aProgramThatCannotPlayIsNamedWithTheReason_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("gone") << "%1/gone/emulator" << QString()
                              << "could not be started: \"%2\" does not exist";
        QTest::newRow("not a program")
            << "%1/notes.txt" << QString()
            << "could not be started: \"%2\" is not a program that may be run";
        QTest::newRow("no such name on the PATH")
            << "gauntry-test-no-such-emulator" << QString()
            << "could not be started: no folder on the PATH holds a program called "
               "\"gauntry-test-no-such-emulator\"";
        QTest::newRow("ends at once with an error")
            << StandIn() << "fail 3 \"cannot read the ROM\""
            << "ended at once with exit code 3: \"cannot read the ROM\"";
    }

    void aProgramThatCannotPlayIsNamedWithTheReason() {
        QFETCH(QString, program);
        QFETCH(QString, arguments);
        QFETCH(QString, reason);
        const QString folder = PathText(dir->Path());
        program.replace(QStringLiteral("%1"), folder);
        reason.replace(QStringLiteral("%2"), Native(program));
        QFile(PathText(*dir / "notes.txt")).open(QIODevice::WriteOnly);
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        PickSpecies(w->Main<QComboBox>("cmbStart2"), SpeciesNamed("Eevee"));
        w->dialogs.emulators = {{program, arguments}, Recorder()};
        w->dialogs.answers.push_back(true); // choose another

        PressF5(*w);
        QTRY_COMPARE_WITH_TIMEOUT(w->dialogs.Shown(TShownMessage::Kind::Question).size(),
                                  std::size_t(1), 60000);
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Question).front().text,
                 QStringLiteral("The emulator \"%1\" %2.\n\nChoose another emulator?")
                     .arg(Native(program), reason));
        // The one chosen next plays the same copy, and is the one remembered.
        const std::optional<TPlayed> played = Played(QStringLiteral("game (play 1).gb"));
        QVERIFY(played);
        QCOMPARE(w->dialogs.emulatorsSuggested.size(), std::size_t(2));
        QCOMPARE(w->dialogs.emulatorsSuggested.back(), (TEmulatorChoice{program, arguments}));
        QVERIFY(played->bytes != Bytes(fixtures::BuildRom(TGameVersion::Blue)));
        PressF5(*w);
        QVERIFY(Played(QStringLiteral("game (play 2).gb")));
        QCOMPARE(w->dialogs.emulatorsSuggested.size(), std::size_t(2));
    }

    // Save would first take in what another program wrote to the ROM since it was opened, and
    // lay the edits over it: the copy holds both, as Save then writes them.
    void whatAnotherProgramWroteIsPlayedWithTheEdits() {
        const auto rom = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, rom);
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        QByteArray theirs = Bytes(rom);
        theirs[0x70000] = char(theirs[0x70000] ^ 0xFF);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(theirs), theirs.size());
        }
        w->dialogs.emulators.push_back(Recorder());

        PressF5(*w);
        const std::optional<TPlayed> played = Played(QStringLiteral("game (play 1).gb"));
        QVERIFY(played);
        QCOMPARE(played->bytes[0x70000], theirs[0x70000]);
        QCOMPARE(Bytes(path), theirs);
        QVERIFY(w->frmMain->isWindowModified());
        w->frmMain->mnuSaveClick();
        QCOMPARE(Bytes(path), played->bytes);
    }

    void closingTheWindowLeavesNoCopyBehind() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        w->dialogs.emulators.push_back(Recorder());
        PressF5(*w);
        const std::optional<TPlayed> played = Played(QStringLiteral("game (play 1).gb"));
        QVERIFY(played);
        PressF5(*w);
        QVERIFY(Played(QStringLiteral("game (play 2).gb")));
        // The stand-in wrote a battery save beside each copy, as an emulator does.
        const QString folder = QFileInfo(played->copy()).absolutePath();
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("game (play 1).sav"))));

        QVERIFY(w->frmMain->close());
        QTRY_COMPARE_WITH_TIMEOUT(Entries(root_).join(QLatin1Char(',')), QString(), 60000);
    }

    void closingTheWindowLeavesARunningEmulatorRunning() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        const QString release = PathText(*dir / "release");
        w->dialogs.emulators.push_back(
            {StandIn(),
             QStringLiteral("hold \"%1\" \"%2\"").arg(Native(records_), Native(release))});
        PressF5(*w);
        const std::optional<TPlayed> played = Played(QStringLiteral("game (play 1).gb"));
        QVERIFY(played);

        QVERIFY(w->frmMain->close());
        w.reset();
        // Still played: its copy stays, and the emulator ends as it would have.
        QVERIFY(QFileInfo::exists(played->copy()));
        QFile(release).open(QIODevice::WriteOnly);
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(Record(QStringLiteral("game (play 1).gb.ended"))), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(Entries(root_).join(QLatin1Char(',')), QString(), 60000);
    }

    void whatARunLeftIsRemovedAtTheNextStartUnlessAWindowPlaysIt() {
        // Left by a run that ended without closing its window, and its lock with it.
        QVERIFY(QDir().mkpath(QDir(root_).filePath(QStringLiteral("left"))));
        QFile(QDir(root_).filePath(QStringLiteral("left/red (play 1).gb")))
            .open(QIODevice::WriteOnly);
        QFile(QDir(root_).filePath(QStringLiteral("left/red (play 1).srm")))
            .open(QIODevice::WriteOnly);
        // A window that played and is still open.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        w->dialogs.emulators.push_back(Recorder());
        PressF5(*w);
        const std::optional<TPlayed> played = Played(QStringLiteral("game (play 1).gb"));
        QVERIFY(played);

        TPlaySession::RemoveLeftBehind(root_);
        const QString folder = QFileInfo(played->copy()).dir().dirName();
        QCOMPARE(Entries(root_), (QStringList{folder, folder + QStringLiteral(".lock")}));
        QVERIFY(QFileInfo::exists(played->copy()));
    }
};

QTEST_MAIN(PlayTest)
#include "PlayTest.moc"
