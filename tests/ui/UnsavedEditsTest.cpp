// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved edits: what counts as one, how the window shows it, and the question before each
// way out of the file (Open, Open Recent, a drop, Quit, Alt+F4 and the close button).

#include "WindowHarness.h"

#include "model/FileSystem.h"
#include "model/Species.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <cerrno>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The whole native title is compared, so an edited file is expected to show exactly this text with
// one "*" after it.
const QString Title = QStringLiteral("Gauntry! - First Generation Starter and Rival Editor");

// The first three values put another ROM in the window and the last three close it. Closes()
// relies on that split.
enum class TWayOut { Open, OpenRecent, Drop, Quit, AltF4, CloseButton };

// Chooses the expected outcome: true means the window must end up hidden, false means the other
// ROM must end up open. It also picks the wording expected in the question.
bool Closes(TWayOut way) {
    return way == TWayOut::Quit || way == TWayOut::AltF4 || way == TWayOut::CloseButton;
}

// Everything but the image's hash: a failed save writes the edits into the image.
QStringList WithoutImage(QStringList lines) {
    // The list is taken by value, so the caller's snapshot keeps its image line.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("image:")); });
    return lines;
}

} // namespace

// Drives the real window through w. Answers are queued in w->dialogs before the action that needs
// them, and what was asked or shown is read back from there afterwards. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class UnsavedEditsTest : public TWindowTestCase {
    Q_OBJECT

private:
    void Pick(const char* combo, const char* species) {
        PickSpecies(w->Main<QComboBox>(combo), SpeciesNamed(species));
    }
    QSpinBox* Level(const char* edit) const { return w->Main<QSpinBox>(edit); }
    // This is the flag Qt keeps on the window, which drives the mark in the title.
    // HasUnsavedEdits() is the form's own answer, and valuesCountNotKeystrokes checks that the two
    // agree.
    bool Modified() const { return w->frmMain->isWindowModified(); }

    // Takes the window out of its file the way the row says; `other` is the ROM to open.
    void Leave(TWayOut way, const QString& other) {
        switch (way) {
        case TWayOut::Open:
            // The path has to be queued before the trigger, because the file dialog is answered
            // while the action runs. After a Cancel it simply stays in the queue.
            w->dialogs.romPaths.push_back(other);
            w->Main<QAction>("mnuOpen")->trigger();
            break;
        case TWayOut::OpenRecent:
            // The entry exists only if `other` was opened earlier, so callers open it before the
            // file they edit. A failed QVERIFY returns from Leave alone and keeps the next line
            // from using a null action; the calling test still runs on.
            QVERIFY(RecentEntry(*w, other));
            RecentEntry(*w, other)->trigger();
            break;
        case TWayOut::Drop:
            DropFiles(*w, FileUrls({other}));
            break;
        case TWayOut::Quit:
            w->Main<QAction>("mnuQuit")->trigger();
            break;
        case TWayOut::AltF4:
            // Qt matches a window's shortcuts only while that window is active, so it is activated
            // before the keys are sent.
            QApplication::setActiveWindow(w->frmMain.get());
            QTest::keySequence(w->frmMain.get(), QKeySequence(Qt::ALT | Qt::Key_F4));
            break;
        case TWayOut::CloseButton:
            // What the window system sends when its close button is pressed.
            w->frmMain->windowHandle()->close();
            break;
        }
    }

    // Gives one row for each way out, for tests that need no second column.
    static void AddWaysOut() {
        QTest::addColumn<TWayOut>("way");
        const std::pair<const char*, TWayOut> ways[] = {
            {"File, Open ROM...", TWayOut::Open}, {"File, Open Recent", TWayOut::OpenRecent},
            {"a dropped file", TWayOut::Drop},    {"File, Quit", TWayOut::Quit},
            {"Alt+F4", TWayOut::AltF4},           {"the close button", TWayOut::CloseButton},
        };
        for (const auto& [name, way] : ways)
            QTest::newRow(name) << way;
    }

private slots:
    void valuesCountNotKeystrokes_data() {
        QTest::addColumn<TGameVersion>("version");
        // This text is a small script: the test matches its start, its end or the whole of it to
        // choose the steps. "starter, saved" both picks Pikachu and saves, so rewording a row can
        // change what it does.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("modified");
        QTest::newRow("a starter picked") << TGameVersion::Red << "starter" << true;
        QTest::newRow("a starter picked and picked back")
            << TGameVersion::Red << "starter and back" << false;
        QTest::newRow("a first battle level raised and lowered again")
            << TGameVersion::Blue << "level and back" << false;
        QTest::newRow("a rival's member, still only in the controls")
            << TGameVersion::Red << "member" << true;
        QTest::newRow("a rival's member, kept by a change of location")
            << TGameVersion::Red << "member, then location" << true;
        QTest::newRow("Yellow's following Pokémon") << TGameVersion::Yellow << "following" << true;
        QTest::newRow("Yellow: the covered Red and Blue controls are not Yellow's values")
            << TGameVersion::Yellow << "covered" << false;
        QTest::newRow("saved") << TGameVersion::Red << "starter, saved" << false;
    }

    void valuesCountNotKeystrokes() {
        QFETCH(TGameVersion, version);
        QFETCH(QString, edit);
        QFETCH(bool, modified);
        OpenRom(*w, *dir, fixtures::BuildRom(version), "game.gb");
        // A freshly opened ROM has to start unmodified, or the checks at the end would prove
        // nothing about the edit.
        QVERIFY(!Modified());
        QVERIFY(!w->frmMain->HasUnsavedEdits());

        if (edit.startsWith(QStringLiteral("starter")))
            Pick("cmbStart2", "Pikachu");
        // Runs after the pick above, so the combo goes to Pikachu and then back to Squirtle, the
        // value it was loaded with. The row expects no edit to remain.
        if (edit == QStringLiteral("starter and back"))
            Pick("cmbStart2", "Squirtle");
        if (edit == QStringLiteral("level and back")) {
            QTest::keyClick(Level("txtrstartlevel3"), Qt::Key_Up);
            // Checked between the two key presses, so the row shows the mark going on and off
            // again, not merely never appearing.
            QVERIFY(Modified());
            QTest::keyClick(Level("txtrstartlevel3"), Qt::Key_Down);
        }
        if (edit.startsWith(QStringLiteral("member"))) {
            ClickLocation(*w, 2);
            Pick("cmbRival3", "Gengar");
            // Here the change exists only in the controls. The "member, then location" row goes on
            // to leave location 2 and expects the edit to still count.
            QVERIFY(Modified());
        }
        if (edit == QStringLiteral("member, then location"))
            ClickLocation(*w, 3);
        if (edit == QStringLiteral("following"))
            Pick("cmbfollow", "Jigglypuff");
        // The species number serves directly as the combo's index. The change is made on a Yellow
        // ROM, where this control's value must not count.
        if (edit == QStringLiteral("covered"))
            w->Main<QComboBox>("cmbStart1")->setCurrentIndex(SpeciesNamed("Mew"));
        if (edit.endsWith(QStringLiteral("saved")))
            w->frmMain->mnuSaveClick();

        QCOMPARE(Modified(), modified);
        QCOMPARE(w->frmMain->HasUnsavedEdits(), modified);
        // The title keeps its words; the window system marks it, and so does the status bar.
        QCOMPARE(w->frmMain->windowHandle()->title(), modified ? Title + QLatin1Char('*') : Title);
        QCOMPARE(w->frmMain->StatusPanel(3)->text(),
                 modified ? QStringLiteral("game.gb*") : QStringLiteral("game.gb"));
    }

    void aLevelTheControlsCannotHoldIsAnEditSaveWouldMake() {
        // The spin edit shows 150 as 100, and Save writes 100: the file would change.
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        // The byte is changed before the ROM is opened and no control is touched afterwards, so
        // the modified state can come only from loading. It compares what Save would write, 100,
        // with the 150 in the file.
        rom[0x3A1E4] = 150;
        OpenRom(*w, *dir, rom);
        QVERIFY(Modified());
    }

    void editsLeftInTheImageByAFailedSaveStillCount() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        ClickLocation(*w, 2);
        Level("txtrlevel1")->setValue(61);
        TRefusingFileSystem refusing;
        w->frmMain->SetFileSystem(refusing);
        w->frmMain->mnuSaveClick();
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Error).size(), std::size_t(1));
        // The party is now only in the image; another location shows, and nothing was saved.
        ClickLocation(*w, 4);
        // The controls now show location 4, which was not edited, so comparing the visible
        // controls alone would miss the level of 61. The image has to be compared with the file as
        // well.
        QVERIFY(Modified());
        w->dialogs.unsavedAnswers.push_back(TUnsavedAnswer::Cancel);
        w->Main<QAction>("mnuQuit")->trigger();
        QCOMPARE(w->dialogs.unsavedAsked.size(), std::size_t(1));
        QVERIFY(w->frmMain->isVisible());
        // The failed save must leave the file on disk byte for byte as it was built.
        QCOMPARE(fixtures::ReadFile(path.toStdString()), fixtures::BuildRom(TGameVersion::Red));
    }

    void theQuestionBeforeEachWayOut_data() {
        QTest::addColumn<TWayOut>("way");
        QTest::addColumn<TUnsavedAnswer>("answer");
        const std::pair<const char*, TWayOut> ways[] = {
            {"File, Open ROM...", TWayOut::Open}, {"File, Open Recent", TWayOut::OpenRecent},
            {"a dropped file", TWayOut::Drop},    {"File, Quit", TWayOut::Quit},
            {"Alt+F4", TWayOut::AltF4},           {"the close button", TWayOut::CloseButton},
        };
        const std::pair<const char*, TUnsavedAnswer> answers[] = {
            {"Save", TUnsavedAnswer::Save},
            {"Discard", TUnsavedAnswer::Discard},
            {"Cancel", TUnsavedAnswer::Cancel},
        };
        // Every way is paired with every answer: 6 ways times 3 answers gives 18 rows, with names
        // such as "File, Quit, Save".
        for (const auto& [wayName, way] : ways)
            for (const auto& [answerName, answer] : answers)
                QTest::addRow("%s, %s", wayName, answerName) << way << answer;
    }

    void theQuestionBeforeEachWayOut() {
        QFETCH(TWayOut, way);
        QFETCH(TUnsavedAnswer, answer);
        // Blue is opened first so that it is in the recent list when red.gb becomes the current
        // file.
        const QString other = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original, "red.gb");
        Pick("cmbStart1", "Mew");
        // Moves to another tab and location before the snapshot, so that a Cancel which reset the
        // view would show up as a difference.
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        ClickLocation(*w, 5);
        Level("txtrlevel2")->setValue(77);
        const QStringList before = Snapshot(*w);
        QStringList whenAsked;
        // Takes a snapshot at the moment the question is up. Comparing it with `before` shows that
        // nothing had changed by then.
        w->dialogs.whileAskedToSave = [&] { whenAsked = Snapshot(*w); };
        w->dialogs.unsavedAnswers.push_back(answer);
        const int asked = w->dialogs.romPathAsked;

        Leave(way, other);

        // Asked once, before anything happened, naming the file and what comes next.
        QCOMPARE(w->dialogs.unsavedAsked.size(), std::size_t(1));
        // Quit gives "before closing?", while a drop gives "before opening another ROM?".
        QCOMPARE(w->dialogs.unsavedAsked[0],
                 QStringLiteral("Save the edits to \"red.gb\" before %1?")
                     .arg(Closes(way) ? QStringLiteral("closing")
                                      : QStringLiteral("opening another ROM")));
        QCOMPARE(whenAsked, before);
        // The question comes before the file dialog: Open with Save or Discard asks for a path
        // once, Open with Cancel not at all, and the other ways never do.
        QCOMPARE(w->dialogs.romPathAsked - asked,
                 int(way == TWayOut::Open && answer != TUnsavedAnswer::Cancel));

        const TBytes file = fixtures::ReadFile(path.toStdString());
        if (answer == TUnsavedAnswer::Save) {
            // The file holds the species in the form SpeciesToIndex returns, not as the number the
            // combo uses.
            QCOMPARE(file[0x1D10E], SpeciesToIndex(SpeciesNamed("Mew")));
            QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Information).size(), std::size_t(1));
        } else {
            QCOMPARE(file, original);
        }
        if (answer == TUnsavedAnswer::Cancel) {
            QCOMPARE(Snapshot(*w), before);
            QVERIFY(w->frmMain->isVisible());
            QVERIFY(Modified());
        } else if (Closes(way)) {
            QVERIFY(!w->frmMain->isVisible());
        } else {
            QCOMPARE(w->frmMain->RomPath(), other);
            QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Pokémon Blue"));
            // The ROM just opened starts with no edits, whether the old ones were saved or
            // discarded.
            QVERIFY(!Modified());
        }
    }

    void aSaveThatFailsDuringTheQuestionKeepsTheWindowAndTheEdits_data() { AddWaysOut(); }

    // Answering Save is not enough to leave: the save must succeed. Otherwise the way out stops as
    // if cancelled, with the same file open and its edits still counted.
    void aSaveThatFailsDuringTheQuestionKeepsTheWindowAndTheEdits() {
        QFETCH(TWayOut, way);
        const QString other = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original, "red.gb");
        Pick("cmbStart3", "Ditto");
        const QStringList before = Snapshot(*w);
        TRefusingFileSystem refusing;
        w->frmMain->SetFileSystem(refusing);
        w->dialogs.unsavedAnswers.push_back(TUnsavedAnswer::Save);
        const int asked = w->dialogs.romPathAsked;

        Leave(way, other);

        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY2(errors[0].text.contains(QStringLiteral("Permission denied")),
                 qPrintable(errors[0].text));
        QVERIFY(w->frmMain->isVisible());
        // Holds for Open too: the failed save ends the way out before the file dialog appears.
        QCOMPARE(w->dialogs.romPathAsked, asked);
        QCOMPARE(WithoutImage(Snapshot(*w)), WithoutImage(before));
        QCOMPARE(w->frmMain->RomPath(), path);
        QVERIFY(Modified());
        QCOMPARE(fixtures::ReadFile(path.toStdString()), original);
    }

    void noQuestionWithoutEdits_data() { AddWaysOut(); }

    void noQuestionWithoutEdits() {
        QFETCH(TWayOut, way);
        const QString other = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        Pick("cmbStart3", "Ditto");
        // Back to the value the ROM was loaded with, so the combo was touched but nothing differs.
        // No answer is queued, as no question is expected.
        Pick("cmbStart3", "Bulbasaur");
        Leave(way, other);
        QVERIFY(w->dialogs.unsavedAsked.empty());
        // With nothing to ask, the way out runs to its end: the window is hidden, or it stays and
        // shows the other ROM.
        QCOMPARE(w->frmMain->isVisible(), !Closes(way));
        if (!Closes(way))
            QCOMPARE(w->frmMain->RomPath(), other);
    }

    void theSaveAnsweredMayStillBeRefusedByItsOwnQuestion() {
        // Two equal PokéBalls: Save asks; No there is No to the whole way out.
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        Pick("cmbStart3", "Charmander");
        w->dialogs.unsavedAnswers.push_back(TUnsavedAnswer::Save);
        // Two queues are in play: unsavedAnswers replies to the question about leaving, and
        // answers replies to the yes-or-no question Save then raises. False is the No.
        w->dialogs.answers.push_back(false);
        w->Main<QAction>("mnuQuit")->trigger();
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Question).size(), std::size_t(1));
        QVERIFY(w->frmMain->isVisible());
        QCOMPARE(fixtures::ReadFile(path.toStdString()), fixtures::BuildRom(TGameVersion::Red));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(UnsavedEditsTest)
#include "UnsavedEditsTest.moc"
