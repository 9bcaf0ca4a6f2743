// SPDX-License-Identifier: GPL-3.0-or-later
// Another program writes the open file: in place, by a rename, or removes it or puts another
// file in its place. The window takes in what it wrote when it becomes active and right before
// Save, lays its unsaved edits over it, asks only where both changed a value, and never writes
// over a file that is no longer the one it opened. The watcher's own path has one test of its
// own; every other test drives the checks itself, since watchers miss changes on some systems.

#include "WindowHarness.h"

#include "core/ApplyEdits.h"
#include "model/RivalBattles.h"
#include "model/SafeFile.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Far from every site: what a hex editor or a build changes, and the window never shows.
constexpr std::size_t FarByte = 0x70000;

std::uint8_t Byte(const char* species) {
    return SpeciesToIndex(SpeciesNamed(species));
}

TBytes Read(const QString& path) {
    return fixtures::ReadFile(path.toStdString());
}

TRedBlueStarters StartersIn(const TBytes& bytes) {
    return ReadStarterSites(TRomImage(bytes), TGameVersion::Red);
}

void SetBall(TBytes& bytes, int ball, const char* species) {
    for (const TSite& site : RedStarterSites[static_cast<std::size_t>(ball - 1)])
        bytes[static_cast<std::size_t>(site.offset)] = Byte(species);
}

// How the other program writes: into the file, or a new file renamed over it.
enum class TWrite { InPlace, ByRename };

void Write(const QString& path, const TBytes& bytes, TWrite how) {
    const fs::path file = path.toStdString();
    if (how == TWrite::InPlace) {
        fixtures::WriteFile(file, bytes);
        return;
    }
    fs::path temp = file;
    temp += ".new";
    fixtures::WriteFile(temp, bytes);
    fs::rename(temp, file);
}

// The user comes back to the window from another one.
void ComeBack(TWindows& w) {
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(w.frmMain.get());
    QCoreApplication::processEvents();
}

QString StatusMessage(const TWindows& w) {
    return w.frmMain->statusBar()->currentMessage();
}

QComboBox* Ball(const TWindows& w, int ball) {
    return w.Main<QComboBox>(QByteArray("cmbStart" + QByteArray::number(ball)).constData());
}

// The level byte of member 2 of Route 22 (1), case 1.
constexpr std::size_t Member2Level = 0x3A1EE + 2;

} // namespace

class DiskChangesTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    // Nothing unsaved: the file's values show, quietly, and the next edit and Save keep them.
    void withNothingPendingTheFileIsReadAgainQuietly_data() {
        QTest::addColumn<TWrite>("how");
        QTest::newRow("in place") << TWrite::InPlace;
        QTest::newRow("by rename") << TWrite::ByRename;
    }
    void withNothingPendingTheFileIsReadAgainQuietly() {
        QFETCH(TWrite, how);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        // As gauntry-cli apply writes them, Oak's lab following the ball.
        TEditSet edits;
        edits.starters[1] = SpeciesNamed("Pikachu");
        edits.starterLevel = 7;
        TBytes theirs = ApplyEdits(TRomImage(Read(path)), TGameVersion::Red, edits).image.Bytes();
        theirs[FarByte] ^= 0xFF;
        Write(path, theirs, how);

        ComeBack(*w);
        QCOMPARE(Ball(*w, 2)->currentText(), SpeciesText(SpeciesNamed("Pikachu")));
        QCOMPARE(w->Main<QSpinBox>("txtstartlevel")->value(), 7);
        QVERIFY(!w->frmMain->isWindowModified());
        QCOMPARE(StatusMessage(*w), QStringLiteral("game.gb changed on disk and was read again"));
        QVERIFY(w->dialogs.shown.empty());

        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        w->frmMain->mnuSaveClick();
        const TBytes saved = Read(path);
        QCOMPARE(saved[FarByte], theirs[FarByte]);
        QCOMPARE(saved[static_cast<std::size_t>(StarterLevelSite.offset)], std::uint8_t(7));
        QCOMPARE(StartersIn(saved).starters[0], SpeciesNamed("Mew"));
        QCOMPARE(StartersIn(saved).starters[1], SpeciesNamed("Pikachu"));
    }

    // Edits pending, none where the other program wrote: both are in the file after Save,
    // whether the window saw the change on coming back or only at Save; and Undo goes on
    // working over the new file, a step of The Rival Follows the Starters included.
    void pendingEditsAreLaidOverTheNewFile_data() {
        QTest::addColumn<TWrite>("how");
        QTest::addColumn<bool>("comeBack");
        QTest::newRow("in place, seen on coming back") << TWrite::InPlace << true;
        QTest::newRow("by rename, seen on coming back") << TWrite::ByRename << true;
        QTest::newRow("in place, seen at Save") << TWrite::InPlace << false;
        QTest::newRow("by rename, seen at Save") << TWrite::ByRename << false;
    }
    void pendingEditsAreLaidOverTheNewFile() {
        QFETCH(TWrite, how);
        QFETCH(bool, comeBack);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        w->Main<QAction>("mnuRivalFollows")->trigger();
        ShowBattle(*w, 0, 1);
        TypeLevel(MemberLevel(*w, 2), 12);
        const TBytes before = Read(path);
        TBytes theirs = before;
        theirs[FarByte] ^= 0xFF;
        theirs[static_cast<std::size_t>(StarterLevelSite.offset)] = 7; // as apply sets it
        Write(path, theirs, how);

        if (comeBack) {
            ComeBack(*w);
            QVERIFY(w->frmMain->isWindowModified());
            QCOMPARE(StatusMessage(*w), QStringLiteral("game.gb changed on disk and was read "
                                                       "again; your edits are laid over it, not "
                                                       "yet saved"));
            QCOMPARE(w->Main<QSpinBox>("txtstartlevel")->value(), 7);
            QCOMPARE(Ball(*w, 1)->currentText(), SpeciesText(SpeciesNamed("Mew")));
            QCOMPARE(MemberLevel(*w, 2)->value(), 12);

            // Every step taken back lands on their file as it is: no warning, nothing marked.
            for (int step = 0; step < 3; ++step)
                w->Main<QAction>("mnuUndo")->trigger();
            QVERIFY(w->dialogs.shown.empty());
            QVERIFY(!w->frmMain->isWindowModified());
            for (int step = 0; step < 3; ++step)
                w->Main<QAction>("mnuRedo")->trigger();
            QVERIFY(w->dialogs.shown.empty());
        }
        w->frmMain->mnuSaveClick();

        QVERIFY(w->dialogs.bothChangedAsked.empty());
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Information).size(), std::size_t(1));
        const TBytes saved = Read(path);
        QCOMPARE(saved[FarByte], theirs[FarByte]);
        QCOMPARE(saved[static_cast<std::size_t>(StarterLevelSite.offset)], std::uint8_t(7));
        QCOMPARE(StartersIn(saved).starters[0], SpeciesNamed("Mew"));
        QCOMPARE(saved[Member2Level], std::uint8_t(12));
        QCOMPARE(StatusMessage(*w), QString());
        // The rival follows the starters as edited: his Route 22 line is ball 2's, unchanged,
        // but his first battle in case 3 now holds Mew.
        QCOMPARE(StartersIn(saved).firstBattle[2].species, SpeciesNamed("Mew"));
        QVERIFY(!w->frmMain->isWindowModified());
    }

    // Both changed one value: the question names it and comes before any write; Cancel
    // leaves the file as the other program left it, asks nothing on coming back, and the next
    // Save asks again.
    void whereBothChangedAValueTheUserChooses_data() {
        QTest::addColumn<TBothChangedAnswer>("answer");
        QTest::addColumn<QString>("ball3");
        QTest::newRow("Keep Mine") << TBothChangedAnswer::KeepMine << QStringLiteral("Mew");
        QTest::newRow("Take Theirs") << TBothChangedAnswer::TakeTheirs << QStringLiteral("Pikachu");
        QTest::newRow("Cancel, then Keep Mine")
            << TBothChangedAnswer::Cancel << QStringLiteral("Mew");
    }
    void whereBothChangedAValueTheUserChooses() {
        QFETCH(TBothChangedAnswer, answer);
        QFETCH(QString, ball3);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 3), SpeciesNamed("Mew"));
        ShowBattle(*w, 0, 1);
        TypeLevel(MemberLevel(*w, 2), 12);
        TBytes theirs = Read(path);
        theirs[FarByte] ^= 0xFF;
        SetBall(theirs, 3, "Pikachu");
        Write(path, theirs, TWrite::ByRename);

        w->dialogs.bothChangedAnswers = {answer, TBothChangedAnswer::KeepMine};
        w->frmMain->mnuSaveClick();
        QCOMPARE(w->dialogs.bothChangedAsked.size(), std::size_t(1));
        const QString& asked = w->dialogs.bothChangedAsked.front();
        QVERIFY2(asked.contains(QStringLiteral("PokéBall 3: Mew here, Pikachu in the file")),
                 qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("game.gb")), qPrintable(asked));
        QVERIFY2(!asked.contains(QStringLiteral("member")), qPrintable(asked));

        if (answer == TBothChangedAnswer::Cancel) {
            QCOMPARE(Read(path), theirs);
            QVERIFY(w->frmMain->isWindowModified());
            QCOMPARE(Ball(*w, 3)->currentText(), ball3);
            ComeBack(*w);
            QCOMPARE(w->dialogs.bothChangedAsked.size(), std::size_t(1));
            w->frmMain->mnuSaveClick();
            QCOMPARE(w->dialogs.bothChangedAsked.size(), std::size_t(2));
        }
        const TBytes saved = Read(path);
        QCOMPARE(StartersIn(saved).starters[2], SpeciesNamed(ball3.toUtf8().constData()));
        QCOMPARE(Ball(*w, 3)->currentText(), ball3);
        QCOMPARE(saved[FarByte], theirs[FarByte]);
        QCOMPARE(saved[Member2Level], std::uint8_t(12));
        QVERIFY(!w->frmMain->isWindowModified());
    }

    // The file is no longer the one opened: the window says so once, keeps every value, and
    // Save never writes over it. A file that is gone is written again at its place only once
    // the user says so; otherwise Save asks where.
    void aFileThatBecameSomethingElseIsNeverWrittenOver_data() {
        QTest::addColumn<std::function<void(const QString&)>>("change");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("againThere"); // the answer to writing it again at its place
        const auto gone = QStringLiteral("is no longer there: another program removed or "
                                         "renamed it");
        QTest::newRow("removed, written again")
            << std::function([](const QString& path) { fs::remove(path.toStdString()); }) << gone
            << true;
        QTest::newRow("renamed away, not written again") << std::function([](const QString& path) {
            fs::rename(path.toStdString(), fs::path(path.toStdString()).parent_path() / "moved.gb");
        }) << gone << false;
        QTest::newRow("another game")
            << std::function([](const QString& path) {
                   Write(path, fixtures::BuildRom(TGameVersion::Yellow), TWrite::ByRename);
               })
            << QStringLiteral("changed on disk: it is now a Pokémon Yellow ROM, no longer "
                              "Pokémon Red. The window keeps every value it shows and will not "
                              "write over that file")
            << false;
        QTest::newRow("no game") << std::function([](const QString& path) {
            Write(path, fixtures::ShortRom(fixtures::RomSize, 'X'), TWrite::InPlace);
        }) << QStringLiteral("it is no longer a Pokémon Red, Blue or Yellow ROM")
                                 << false;
        QTest::newRow("a foreign layout") << std::function([](const QString& path) {
            TBytes bytes = Read(path);
            bytes[0x1D10D] ^= 0xFF; // the instruction before a starter's site
            Write(path, bytes, TWrite::InPlace);
        }) << QStringLiteral("it no longer has the layout of the English Pokémon Red")
                                          << false;
        QTest::newRow("too large") << std::function([](const QString& path) {
            fs::resize_file(path.toStdString(), 9 * 1024 * 1024);
        }) << QStringLiteral("larger than any Game Boy ROM")
                                   << false;
    }
    void aFileThatBecameSomethingElseIsNeverWrittenOver() {
        QFETCH(std::function<void(const QString&)>, change);
        QFETCH(QString, said);
        QFETCH(bool, againThere);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        change(path);
        const bool existed = fs::exists(path.toStdString());
        const TBytes there = existed ? Read(path) : TBytes();

        ComeBack(*w);
        ComeBack(*w);
        const auto warnings = w->dialogs.Shown(TShownMessage::Kind::Warning);
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY2(warnings.front().text.contains(said), qPrintable(warnings.front().text));
        QVERIFY2(warnings.front().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(warnings.front().text));
        QCOMPARE(Ball(*w, 1)->currentText(), SpeciesText(SpeciesNamed("Mew")));
        QVERIFY(w->frmMain->isWindowModified());

        w->dialogs.answers = {againThere};
        w->frmMain->mnuSaveClick();
        // Only a file that is gone is offered its place again; Save As is asked otherwise,
        // and cancelled here.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Question).size(),
                 std::size_t(existed ? 0 : 1));
        QCOMPARE(w->dialogs.saveRomPathsSuggested.size(), std::size_t(againThere ? 0 : 1));
        QCOMPARE(fs::exists(path.toStdString()), existed || againThere);
        if (existed) {
            QCOMPARE(Read(path), there);
        }
        if (againThere) {
            QCOMPARE(StartersIn(Read(path)).starters[0], SpeciesNamed("Mew"));
            QVERIFY(!w->frmMain->isWindowModified());
        } else {
            QVERIFY(w->frmMain->isWindowModified());
        }
    }

    // Save As to another file saves there, and the window goes on with it as usual.
    void saveAsWritesTheValuesOfAFileThatIsGone() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        fs::remove(path.toStdString());
        ComeBack(*w);
        const QString other = PathText(*dir / "kept.gb");
        w->dialogs.saveRomPaths = {other};
        w->frmMain->mnuSaveClick(); // no answer: No, not at its place again
        QVERIFY(!fs::exists(path.toStdString()));
        QCOMPARE(StartersIn(Read(other)).starters[0], SpeciesNamed("Mew"));
        QCOMPARE(w->frmMain->RomPath(), other);
        QVERIFY(!w->frmMain->isWindowModified());
    }

    // A change between the window's last look and the replace: the safe save sees it, writes
    // nothing, says so, and the window takes the change in; the next Save writes both.
    void aChangeRightBeforeTheRenameIsNeverLost() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        TBytes theirs = Read(path);
        theirs[FarByte] ^= 0xFF;
        // After the window's own check, while the new content is synced.
        class TMeanwhile : public TFileSystem {
        public:
            std::function<void()> change;
            int Sync(int fd) override {
                if (change)
                    std::exchange(change, nullptr)();
                return TFileSystem::Sync(fd);
            }
        } meanwhile;
        meanwhile.change = [&] { Write(path, theirs, TWrite::InPlace); };
        w->frmMain->SetFileSystem(meanwhile);

        w->frmMain->mnuSaveClick();
        QCOMPARE(Read(path), theirs);
        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY2(errors.front().text.contains(QStringLiteral("changed on disk while it was being "
                                                             "edited; nothing was written")),
                 qPrintable(errors.front().text));
        QVERIFY(w->frmMain->isWindowModified());
        QVERIFY(StatusMessage(*w).contains(QStringLiteral("your edits are laid over it")));

        w->frmMain->mnuSaveClick();
        const TBytes saved = Read(path);
        QCOMPARE(saved[FarByte], theirs[FarByte]);
        QCOMPARE(StartersIn(saved).starters[0], SpeciesNamed("Mew"));
    }

    // Two windows on one file are two programs: each keeps what the other saved, and a value
    // both changed is asked about.
    void twoWindowsKeepEachOthersSavedEdits() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        TWindows second;
        second.dialogs.romPaths.push_back(path);
        second.frmMain->mnuOpenClick();

        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        PickSpecies(Ball(*w, 3), SpeciesNamed("Eevee"));
        PickSpecies(Ball(second, 2), SpeciesNamed("Pikachu"));
        PickSpecies(Ball(second, 3), SpeciesNamed("Onix"));
        w->frmMain->mnuSaveClick();
        second.dialogs.bothChangedAnswers = {TBothChangedAnswer::TakeTheirs};
        second.frmMain->mnuSaveClick();

        QCOMPARE(second.dialogs.bothChangedAsked.size(), std::size_t(1));
        QVERIFY2(second.dialogs.bothChangedAsked.front().contains(
                     QStringLiteral("PokéBall 3: Onix here, Eevee in the file")),
                 qPrintable(second.dialogs.bothChangedAsked.front()));
        const auto starters = StartersIn(Read(path)).starters;
        QCOMPARE(starters[0], SpeciesNamed("Mew"));
        QCOMPARE(starters[1], SpeciesNamed("Pikachu"));
        QCOMPARE(starters[2], SpeciesNamed("Eevee"));

        // The first window, nothing pending now, shows what the second saved.
        ComeBack(*w);
        QCOMPARE(Ball(*w, 2)->currentText(), SpeciesText(SpeciesNamed("Pikachu")));
        QVERIFY(!w->frmMain->isWindowModified());
        QVERIFY(w->dialogs.bothChangedAsked.empty());
    }

    // A step of The Rival Follows the Starters keeps the bytes it wrote: where the user took
    // the other program's value for one of them, undoing the step says so and leaves them.
    void aStepWhoseBytesTheOtherProgramKeptIsLeftAsItIs() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        PickSpecies(Ball(*w, 1), SpeciesNamed("Mew"));
        w->Main<QAction>("mnuRivalFollows")->trigger(); // case 3: the rival's line is Mew's
        TBytes theirs = Read(path);
        const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, 0, 3);
        const auto lineSpecies = static_cast<std::size_t>(battle.offset + 2 * 1 + 1);
        theirs[lineSpecies] = Byte("Eevee");
        Write(path, theirs, TWrite::InPlace);

        w->dialogs.bothChangedAnswers = {TBothChangedAnswer::TakeTheirs};
        ComeBack(*w);
        QCOMPARE(w->dialogs.bothChangedAsked.size(), std::size_t(1));
        QVERIFY2(w->dialogs.bothChangedAsked.front().contains(
                     QStringLiteral("Route 22 (1), case 3, member 2: Mew here, Eevee in the file")),
                 qPrintable(w->dialogs.bothChangedAsked.front()));
        w->Main<QAction>("mnuUndo")->trigger();
        const auto warnings = w->dialogs.Shown(TShownMessage::Kind::Warning);
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY2(warnings.front().text.contains(QStringLiteral("have changed since The Rival "
                                                               "Follows the Starters")),
                 qPrintable(warnings.front().text));
        w->frmMain->mnuSaveClick();
        QCOMPARE(Read(path)[lineSpecies], Byte("Eevee"));
        QCOMPARE(StartersIn(Read(path)).starters[0], SpeciesNamed("Mew"));
    }

    // Yellow's opening and its parties, laid over a change of another opening value.
    void yellowsValuesAreLaidOverToo() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        TypeLevel(w->Main<QSpinBox>("txtoaklevel"), 9);
        TBytes theirs = Read(path);
        theirs[static_cast<std::size_t>(YellowSites.rivalLevel.offset)] = 8;
        Write(path, theirs, TWrite::InPlace);
        ComeBack(*w);
        QCOMPARE(w->Main<QSpinBox>("txtyrstartlevel")->value(), 8);
        QCOMPARE(w->Main<QSpinBox>("txtoaklevel")->value(), 9);
        w->frmMain->mnuSaveClick();
        const TYellowOpening saved = ReadYellowOpeningSites(TRomImage(Read(path)));
        QCOMPARE(saved.rivalStarter.level, std::uint8_t(8));
        QCOMPARE(saved.oakCatch.level, std::uint8_t(9));
    }

    // The watcher's own path, where the system tells: a build's rename over the file, then a
    // write into the new file, each seen without coming back to the window.
    void theWatcherSeesAReplaceAndTheWriteAfterIt() {
#ifdef Q_OS_WIN
        QSKIP("Wine's change notices are not to be relied on");
#endif
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        // The look on coming to the window is over before anything changes.
        QApplication::setActiveWindow(w->frmMain.get());
        QTest::qWait(0);
        TBytes theirs = Read(path);
        theirs[static_cast<std::size_t>(StarterLevelSite.offset)] = 7;
        {
            // Held open meanwhile, as an emulator holds its ROM: the file replaced lives on
            // under no name, and the watcher still lists the path for it.
            std::FILE* held = std::fopen(path.toLocal8Bit().constData(), "rb");
            QVERIFY(held);
            Write(path, theirs, TWrite::ByRename);
            QTRY_COMPARE_WITH_TIMEOUT(w->Main<QSpinBox>("txtstartlevel")->value(), 7, 10000);
            std::fclose(held);
        }
        // One byte, as a hex editor writes it: no truncation, no new file, only the file's
        // own notice, which the watcher has from the new file alone.
        std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "r+b");
        QVERIFY(file);
        std::fseek(file, StarterLevelSite.offset, SEEK_SET);
        std::fputc(9, file);
        std::fclose(file);
        QTRY_COMPARE_WITH_TIMEOUT(w->Main<QSpinBox>("txtstartlevel")->value(), 9, 10000);
        QVERIFY(!w->frmMain->isWindowModified());
    }
};

QTEST_MAIN(DiskChangesTest)
#include "DiskChangesTest.moc"
