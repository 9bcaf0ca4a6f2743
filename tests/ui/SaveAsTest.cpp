// SPDX-License-Identifier: GPL-3.0-or-later
// File, Save As...: the edited image in a new file with the opened one left as it was, the
// window on the new file from then on, and Save As over the opened file being Save.

#include "WindowHarness.h"

#include "model/FileSystem.h"
#include "model/Species.h"

#include <QAction>
#include <QDir>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <cerrno>
#include <filesystem>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The same edits, made in any window.
struct TEdits {
    // Names the test row made from these edits.
    const char* name;
    // The fixture ROM to build. It must suit the controls that make uses, as Red and Yellow set
    // their starters in different ones.
    TGameVersion version;
    // A plain function pointer, so the lambdas below capture nothing. The windows come in as an
    // argument, which lets the same edits run in the test's own window and again in the one
    // WhatSaveWrites opens.
    void (*make)(TWindows& w);
};

void Pick(TWindows& w, const char* combo, const char* species) {
    PickSpecies(w.Main<QComboBox>(combo), SpeciesNamed(species));
}

// saveAsOverTheOpenedFileIsSave takes row 0 and expects Red's message, so the Red row must stay
// first.
const TEdits EditRows[] = {
    {"Red: a starter and a party", TGameVersion::Red,
     [](TWindows& w) {
         Pick(w, "cmbStart2", "Pikachu");
         // Location, then case, then member: the slots edit the party on show, so the battle has
         // to be chosen before them.
         ClickLocation(w, 6);
         ClickCase(w, 2);
         Pick(w, "cmbRival6", "Dragonite");
         w.Main<QSpinBox>("txtrlevel6")->setValue(70);
     }},
    {"Yellow: the opening and a party", TGameVersion::Yellow,
     [](TWindows& w) {
         Pick(w, "cmbfollow", "Jigglypuff");
         w.Main<QSpinBox>("txtyrstartlevel")->setValue(9);
         ClickLocation(w, 4);
         ClickCase(w, 3);
         Pick(w, "cmbRival5", "Porygon");
     }},
};

const QString RedSaved = QStringLiteral("Starter and Rival data saved successfully!");

} // namespace

// Takes File, Save as the measure of Save As: the same edits are saved both ways and the files
// compared byte for byte. The file dialogs are answered in advance through w->dialogs, so paths
// and answers must be queued before the action runs. After it, each test checks the file opened,
// the file chosen and the path the window holds.
class SaveAsTest : public TWindowTestCase {
    Q_OBJECT

private:
    // What File, Save ROM makes of these edits on a copy of `rom`.
    TBytes WhatSaveWrites(const TEdits& edits, const TBytes& rom) {
        // A second set of windows and a file of its own, so that neither the window under test nor
        // its file is touched. by-save.gb stays in the shared directory afterwards.
        TWindows other;
        const QString path = OpenRom(other, *dir, rom, "by-save.gb");
        edits.make(other);
        other.frmMain->mnuSaveClick();
        return fixtures::ReadFile(path.toStdString());
    }

private slots:
    void writesTheEditsToANewFileAndLeavesTheOpenedOne_data() {
        QTest::addColumn<int>("row");
        // The index of the row is passed instead of the row itself, which spares TEdits from being
        // made a type that QTest can hold.
        for (int row = 0; row < int(std::size(EditRows)); ++row)
            QTest::newRow(EditRows[row].name) << row;
    }

    void writesTheEditsToANewFileAndLeavesTheOpenedOne() {
        QFETCH(int, row);
        const TEdits& edits = EditRows[row];
        const TBytes original = fixtures::BuildRom(edits.version);
        const QString opened = OpenRom(*w, *dir, original, "clean.gb");
        edits.make(*w);
        const QString copy = PathText(*dir / "edited.gb");
        // Queued before the action, as the answer to the Save As dialog.
        w->dialogs.saveRomPaths.push_back(copy);
        QString fileShownWhenConfirmed;
        // Catches what the status bar says while the message is up: the new name must be there by
        // then, not once it is closed. The lambda writes to a local of this test, so it must not
        // run after the test returns.
        w->dialogs.whileInformed = [&] {
            fileShownWhenConfirmed = w->frmMain->StatusPanel(3)->text();
        };

        w->Main<QAction>("mnuSaveAs")->trigger();

        // The dialog must have been shown once, and must have offered the path of the file now
        // open.
        QCOMPARE(w->dialogs.saveRomPathsSuggested, std::vector<QString>{opened});
        QCOMPARE(fixtures::ReadFile(opened.toStdString()), original);
        const TBytes written = fixtures::ReadFile(copy.toStdString());
        QCOMPARE(written, WhatSaveWrites(edits, original));
        // Without this, edits that changed nothing would pass the comparison above.
        QVERIFY(written != original);
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Information);
        // Compared before the save further down, whose own message could set the text again.
        QCOMPARE(fileShownWhenConfirmed, QStringLiteral("edited.gb")); // new, and unmarked

        // From now on the window edits the new file, and says so.
        QCOMPARE(w->frmMain->RomPath(), copy);
        QCOMPARE(w->frmMain->StatusPanel(3)->text(), QStringLiteral("edited.gb"));
        QCOMPARE(w->frmMain->StatusPanel(3)->toolTip(), QDir::toNativeSeparators(copy));
        // Newest first. WhatSaveWrites has opened by-save.gb in another window by now, and it must
        // not turn up in this list.
        QCOMPARE(RecentFiles(*w), (QStringList{copy, opened}));
        QVERIFY(!w->frmMain->isWindowModified());
        // One more edit and a plain Save show where the window really writes: the copy must change
        // and the file first opened must not. Yellow has its own starter box, so the edit is made
        // there.
        Pick(*w, edits.version == TGameVersion::Yellow ? "cmbywild" : "cmbStart1", "Mew");
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(opened.toStdString()), original);
        QVERIFY(fixtures::ReadFile(copy.toStdString()) != written);
    }

    void saveAsOverTheOpenedFileIsSave_data() {
        QTest::addColumn<QString>("spelling");
        // The spelling goes between the directory and the file name: an empty one gives
        // dir/red.gb, "./" gives dir/./red.gb. Both are the file opened, though the second differs
        // as text.
        QTest::newRow("the same path") << "";
        QTest::newRow("the same file by another path") << "./";
    }

    void saveAsOverTheOpenedFileIsSave() {
        QFETCH(QString, spelling);
        const TEdits& edits = EditRows[0];
        const TBytes original = fixtures::BuildRom(edits.version);
        const QString opened = OpenRom(*w, *dir, original, "red.gb");
        edits.make(*w);
        w->dialogs.saveRomPaths.push_back(PathText(*dir / spelling.toStdString() / "red.gb"));

        w->frmMain->mnuSaveAsClick();

        // Also makes by-save.gb, which the count of files at the end relies on.
        QCOMPARE(fixtures::ReadFile(opened.toStdString()), WhatSaveWrites(edits, original));
        // The window keeps the path it was opened by, even where the dialog gave the other
        // spelling.
        QCOMPARE(w->frmMain->RomPath(), opened);
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].text, RedSaved);
        QCOMPARE(int(std::distance(fs::directory_iterator(dir->Path()), fs::directory_iterator())),
                 2); // red.gb and the file WhatSaveWrites made: nothing beside them
    }

    void theLayoutQuestionAppliesAsForSave_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Save anyway: Yes") << true;
        QTest::newRow("Save anyway: No") << false;
    }

    void theLayoutQuestionAppliesAsForSave() {
        QFETCH(bool, yes);
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        rom[0x3A1EE - 1] = 0x00; // the 0xFF before Route 22 (1)'s party: an unknown layout
        const QString opened = OpenRom(*w, *dir, rom, "odd.gb");
        // Opening such a ROM gives one warning already; the question on saving comes on top of it
        // and is counted by its own kind.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Warning).size(), std::size_t(1));
        Pick(*w, "cmbStart1", "Mew");
        const fs::path copy = *dir / "copy.gb";
        w->dialogs.saveRomPaths.push_back(PathText(copy));
        w->dialogs.answers.push_back(yes);

        w->frmMain->mnuSaveAsClick();

        const auto questions = w->dialogs.Shown(TShownMessage::Kind::Question);
        QCOMPARE(questions.size(), std::size_t(1));
        QVERIFY(questions[0].text.endsWith(QStringLiteral("Save anyway?")));
        QVERIFY(questions[0].text.contains(QStringLiteral("layout")));
        // Yes writes the copy and moves the window to it. No writes nothing, and the window stays
        // on the opened file with its edit still unsaved.
        QCOMPARE(fs::exists(copy), yes);
        QCOMPARE(w->frmMain->RomPath(), yes ? PathText(copy) : opened);
        QCOMPARE(w->frmMain->isWindowModified(), !yes);
        // Whatever the answer, the opened file keeps its bytes, the altered one before the party
        // included.
        QCOMPARE(fixtures::ReadFile(opened.toStdString()), rom);
    }

    void aSaveAsThatDoesNotHappenKeepsTheFileAndTheEdits_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("the disk refuses the new file") << "refused";
        QTest::newRow("a read-only file chosen") << "read-only";
    }

    void aSaveAsThatDoesNotHappenKeepsTheFileAndTheEdits() {
        QFETCH(QString, how);
        const TBytes original = fixtures::BuildRom(TGameVersion::Blue);
        const QString opened = OpenRom(*w, *dir, original, "blue.gb");
        Pick(*w, "cmbStart2", "Eevee");
        const fs::path target = *dir / "target.gb";
        // Contents that no save of this ROM would give, so that an overwritten target would show.
        const TBytes before = fixtures::ShortRom(0x200);
        // In this row alone the target exists beforehand; in the other two it must not exist
        // afterwards either.
        if (how == QStringLiteral("read-only")) {
            fixtures::WriteFile(target, before);
            fs::permissions(target,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        // With no path queued, the dialog counts as cancelled.
        if (how != QStringLiteral("cancelled"))
            w->dialogs.saveRomPaths.push_back(PathText(target));
        // Declared outside the if, so that it is still alive when the save uses it.
        TRefusingFileSystem refusing;
        if (how == QStringLiteral("refused"))
            w->frmMain->SetFileSystem(refusing);
        // Taken after the edit, so that an unchanged window below means the edit is still shown.
        const QStringList windowBefore = Snapshot(*w);

        w->frmMain->mnuSaveAsClick();

        QCOMPARE(w->dialogs.saveRomPathsSuggested.size(), std::size_t(1));
        if (how == QStringLiteral("cancelled")) {
            QVERIFY(w->dialogs.shown.empty());
            QCOMPARE(Snapshot(*w), windowBefore);
        } else {
            QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
            const QString why = w->dialogs.shown[0].text;
            // The message has to name the file chosen as well as the cause, which differs: the
            // system's refusal in one row, the file's read-only state in the other.
            QVERIFY2(why.contains(QStringLiteral("target.gb")), qPrintable(why));
            QVERIFY2(why.contains(how == QStringLiteral("refused") ? QStringLiteral("Permission")
                                                                   : QStringLiteral("read-only")),
                     qPrintable(why));
        }
        // A refused save must not leave a new or half-written target behind, and the read-only
        // file must still be there with its old bytes.
        QCOMPARE(fs::exists(target), how == QStringLiteral("read-only"));
        if (fs::exists(target))
            QCOMPARE(fixtures::ReadFile(target), before);
        QCOMPARE(w->frmMain->RomPath(), opened);
        QCOMPARE(w->Main<QComboBox>("cmbStart2")->currentText(), QStringLiteral("Eevee"));
        QVERIFY(w->frmMain->isWindowModified());
        QCOMPARE(fixtures::ReadFile(opened.toStdString()), original);
        // A target that was never written must not enter the list of recent files.
        QCOMPARE(RecentFiles(*w), QStringList{opened});
    }

    void aLongFileNameIsShortenedToFitTheWindow() {
        // With 120 letters before the extension, the name is far too wide for the panel.
        const std::string name(120, 'n');
        const QString opened =
            OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), name + ".gb");
        // The long name must not stretch the window.
        QCOMPARE(w->frmMain->width(), 478);
        QLabel* panel = w->frmMain->StatusPanel(3);
        // QRect::right() is the last column inside the panel, so less than the bar's width means
        // that the panel ends within it.
        QVERIFY(panel->geometry().right() < w->frmMain->statusBar()->width());
        // 0x2026 is the ellipsis character, the sign that the text was cut. The width check after
        // it shows that it was cut far enough, and the tooltip still gives the whole path.
        QVERIFY2(panel->text().contains(QChar(0x2026)), qPrintable(panel->text()));
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <=
                panel->contentsRect().width());
        QCOMPARE(panel->toolTip(), QDir::toNativeSeparators(opened));
        // The two panels before it are where they always were.
        QCOMPARE(w->frmMain->StatusPanel(1)->width(), 260);
        QCOMPARE(w->frmMain->StatusPanel(2)->width(), 130);
    }
};

QTEST_MAIN(SaveAsTest)
#include "SaveAsTest.moc"
