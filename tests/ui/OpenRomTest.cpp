// SPDX-License-Identifier: GPL-3.0-or-later
// File, Open ROM...: accepted, refused, unreadable and cancelled files, files in a row, and a
// ROM named on the command line.

#include "WindowHarness.h"

#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include "GauntryConfig.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

namespace {

// Both tests of refused files compare the dialog's whole text with this, so a change of wording in
// the window has to be made here too.
const QString InvalidRom =
    QStringLiteral("Invalid ROM. Please select a Pokémon Red, Blue or Yellow ROM.");

// Status panel 1 shows this notice when no battle offset is on show: after a file is accepted and
// after one is refused. The macro is a narrow string, so it is read as UTF-8 to keep characters
// outside ASCII intact.
QString Copyright() {
    return QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE);
}

// A byte that names no species.
std::uint8_t UnknownSpeciesByte() {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never reach 256. The
    // lowest byte without a species is returned, looked up in the program's own table so that the
    // test need not hold a value of its own.
    for (int byte = 0; byte < 256; ++byte)
        if (!IndexToSpecies(static_cast<std::uint8_t>(byte)))
            return static_cast<std::uint8_t>(byte);
    // qFatal ends the program and never returns, so this path needs no return value.
    qFatal("every byte names a species");
}

} // namespace

// Each slot drives the window w and reads its controls back by object name. The dialogs are
// recorded instead of shown: romPaths queues the answers to the file question, romPathAsked counts
// how often it was put, and shown gathers the messages. These add up over one test, so a count
// checked late in a slot includes whatever the earlier steps produced. A slot with a _data partner
// runs once for each row.
class OpenRomTest : public TWindowTestCase {
    Q_OBJECT

private:
    // The name is a plain char pointer so that literals and names built as a QByteArray, such as
    // "cmbRival" with a number added, can both be passed; the QByteArray converts by itself.
    QString Text(const char* combo) const { return w->Main<QComboBox>(combo)->currentText(); }
    int Level(const char* edit) const { return w->Main<QSpinBox>(edit)->value(); }

private slots:
    void opensEachGame_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<QString>("name");
        QTest::newRow("Red") << TGameVersion::Red << QStringLiteral("Pokémon Red");
        QTest::newRow("Blue") << TGameVersion::Blue << QStringLiteral("Pokémon Blue");
        QTest::newRow("Yellow") << TGameVersion::Yellow << QStringLiteral("Pokémon Yellow");
    }

    void opensEachGame() {
        QFETCH(TGameVersion, version);
        QFETCH(QString, name);
        // The helper returns the path it opened, and the window must report that same text as
        // RomPath further down.
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(version));
        const bool yellow = version == TGameVersion::Yellow;

        // An accepted file brings up no message of any kind, not even a notice.
        QVERIFY(w->dialogs.shown.empty());
        QVERIFY(w->Main<QTabWidget>("PageControl1")->isEnabled());
        QCOMPARE(w->Main<QTabWidget>("PageControl1")->currentIndex(), 0);
        QVERIFY(w->Main<QAction>("mnuSave")->isEnabled());
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), Copyright());
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), name);
        QCOMPARE(w->frmMain->RomPath(), path);

        // The Rival battles tab on "Route 22 (1)", first case.
        auto* locations = w->Main<QListWidget>("lstLocation");
        QCOMPARE(locations->currentRow(), 0);
        QCOMPARE(locations->selectedItems().size(), 1);
        QVERIFY(w->Main<QRadioButton>("btnstart1")->isChecked());
        // The first battle differs by game in species but not in levels: Spearow 9 and Eevee 8 in
        // Yellow, Pidgey 9 and Squirtle 8 in Red and Blue. Squirtle is right for case 1 because
        // that case stands for the player's Charmander.
        QCOMPARE(Text("cmbRival1"), QString::fromUtf8(yellow ? "Spearow" : "Pidgey"));
        QCOMPARE(Level("txtrlevel1"), 9);
        QCOMPARE(Text("cmbRival2"), QString::fromUtf8(yellow ? "Eevee" : "Squirtle"));
        QCOMPARE(Level("txtrlevel2"), 8);
        // This party has two members, so slots 3 to 6 must be blank, at level 0 and disabled. A
        // slot that kept its old text or stayed enabled would offer a member the battle does not
        // have.
        for (int k = 3; k <= 6; ++k) {
            const QByteArray combo = "cmbRival" + QByteArray::number(k);
            const QByteArray level = "txtrlevel" + QByteArray::number(k);
            QVERIFY(Text(combo).isEmpty() && !w->Main<QComboBox>(combo)->isEnabled());
            QVERIFY(Level(level) == 0 && !w->Main<QSpinBox>(level)->isEnabled());
        }

        // isHidden asks whether the panel itself was hidden. isVisible would also be false when a
        // parent is not showing, which says nothing about the game.
        QCOMPARE(!w->Main<QWidget>("pnlYellow")->isHidden(), yellow);
        const char* const buttons[] = {"btnstart1", "btnstart2", "btnstart3"};
        if (yellow) {
            QCOMPARE(w->Main<QGroupBox>("GroupBox1")->title(), QString());
            for (int k = 0; k < 3; ++k) {
                // The captions are set even though Yellow hides the buttons: buttons[0] reads
                // "Case 1" and buttons[2] reads "Case 3".
                QCOMPARE(w->Main<QRadioButton>(buttons[k])->text(),
                         QStringLiteral("Case %1").arg(k + 1));
                QVERIFY(w->Main<QRadioButton>(buttons[k])->isHidden());
            }
            QCOMPARE(Text("cmbywild"), QStringLiteral("Pikachu"));
            QCOMPARE(Level("txtoaklevel"), 5);
            QCOMPARE(Text("cmbfollow"), QStringLiteral("Pikachu"));
            QCOMPARE(Text("cmbystart"), QStringLiteral("Pikachu"));
            QCOMPARE(Level("txtystartlevel"), 5);
            QCOMPARE(Text("cmbyrivalstart"), QStringLiteral("Eevee"));
            QCOMPARE(Level("txtyrstartlevel"), 5);
        } else {
            QCOMPARE(w->Main<QGroupBox>("GroupBox1")->title(),
                     QStringLiteral("Your Starter Pokémon"));
            // The two lists run in step: rivals[k] is the starter with the type advantage over
            // starters[k]. With k = 0 the player has Charmander and the rival Squirtle; with k = 2
            // it is Bulbasaur against Charmander.
            const char* const starters[] = {"Charmander", "Squirtle", "Bulbasaur"};
            const char* const rivals[] = {"Squirtle", "Bulbasaur", "Charmander"};
            const int widths[] = {88, 63, 77};
            for (int k = 0; k < 3; ++k) {
                const QByteArray n = QByteArray::number(k + 1);
                QCOMPARE(Text("cmbStart" + n), QString::fromUtf8(starters[k]));
                QCOMPARE(Text("cmbRStart" + n), QString::fromUtf8(rivals[k]));
                QCOMPARE(Level("txtrstartlevel" + n), 5);
                auto* button = w->Main<QRadioButton>(buttons[k]);
                QCOMPARE(button->text(), QString::fromUtf8(starters[k]));
                QVERIFY(!button->isHidden());
                QCOMPARE(button->width(), widths[k]); // loading never widens them
            }
        }
    }

    void refusesAFileOfNoKnownGame() {
        // After a Yellow file on the Rival battles tab: the Red and Blue controls are reset.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow), "yellow.gb");
        // Page 1 and location 5 are both away from their defaults, so the checks below can tell
        // what a refusal resets (the page, back to 0) from what it leaves alone (the location,
        // still 5).
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        ClickLocation(*w, 5);

        auto rom = fixtures::BuildRom(TGameVersion::Red);
        // The rest of the file is a good Red ROM. This one byte is enough to make it a file of no
        // known game.
        rom[0x13C] = 'X';
        OpenRom(*w, *dir, rom, "other.gb");

        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        // A file that was read but refused gives a warning; one that could not be read gives an
        // error and leaves the window as it was.
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Warning);
        QCOMPARE(w->dialogs.shown[0].text, InvalidRom);
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Invalid ROM"));
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), Copyright());
        // The Yellow file opened before is gone as well: a refusal closes what was open instead of
        // falling back to it.
        QVERIFY(!w->frmMain->Image());
        QVERIFY(w->frmMain->VersionName().isEmpty());
        QVERIFY(!w->Main<QAction>("mnuSave")->isEnabled());
        QVERIFY(!w->Main<QTabWidget>("PageControl1")->isEnabled());
        QCOMPARE(w->Main<QTabWidget>("PageControl1")->currentIndex(), 0);
        QVERIFY(w->Main<QWidget>("pnlYellow")->isHidden());
        // An index of -1 means nothing is selected. The control's name is passed as the failure
        // message, since the line alone would not tell which turn of the loop failed.
        for (const char* combo :
             {"cmbStart1", "cmbStart2", "cmbStart3", "cmbRStart1", "cmbRStart2", "cmbRStart3"})
            QVERIFY2(w->Main<QComboBox>(combo)->currentIndex() == -1, combo);
        for (const char* level : {"txtrstartlevel1", "txtrstartlevel2", "txtrstartlevel3"})
            QVERIFY2(Level(level) == 0, level);
        // What the reset leaves alone keeps what the Yellow file put there.
        QCOMPARE(Text("cmbywild"), QStringLiteral("Pikachu"));
        QCOMPARE(w->Main<QListWidget>("lstLocation")->currentRow(), 5);

        // Save is refused too: nothing is open to save.
        w->frmMain->mnuSaveClick();
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
    }

    void refusesFilesTooShortToNameAGame_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        // A file of 0x13C bytes has its last byte at offset 0x13B, so it stops exactly one byte
        // before the version byte. This is the longest file that is still too short.
        QTest::newRow("ends before the version byte") << 0x13C;
    }

    void refusesFilesTooShortToNameAGame() {
        QFETCH(int, size);
        OpenRom(*w, *dir, fixtures::ShortRom(static_cast<std::size_t>(size), 'R'));
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].text, InvalidRom);
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Invalid ROM"));
    }

    // The rows cover both starting points: with nothing open there is no state to lose, while
    // after Blue the ROM, the chosen location and an edit must all survive.
    void aFileThatCannotBeReadChangesNothing_data() {
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<QString>("what");
        QTest::newRow("missing, nothing open") << false << "missing";
        QTest::newRow("missing, after Blue") << true << "missing";
        QTest::newRow("a folder, after Blue") << true << "folder";
    }

    void aFileThatCannotBeReadChangesNothing() {
        QFETCH(bool, openFirst);
        QFETCH(QString, what);
        if (openFirst) {
            OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
            ClickLocation(*w, 3);
            w->Main<QSpinBox>("txtrlevel2")->setValue(42); // an unsaved edit stays too
        }
        // Taken after the edit and before the failing open, so that the comparison at the end
        // covers the edit too.
        const QStringList before = Snapshot(*w);

        // Nothing is ever written under this name, which makes it the missing file. For the folder
        // row the variable is pointed at a new folder instead, so the lines below serve both rows.
        fs::path bad = *dir / "missing.gb";
        if (what == QStringLiteral("folder"))
            fs::create_directory(bad = *dir / "folder.gb");
        w->dialogs.romPaths.push_back(PathText(bad));
        w->frmMain->mnuOpenClick();

        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        // Together the two counts say that the error was the one message shown, with no warning
        // beside it.
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QVERIFY2(errors[0].text.contains(PathText(bad)), qPrintable(errors[0].text));
        const QString reason = what == QStringLiteral("folder") ? QStringLiteral("folder")
                                                                : QStringLiteral("No such file");
        QVERIFY2(errors[0].text.contains(reason), qPrintable(errors[0].text));
        QCOMPARE(Snapshot(*w), before);
    }

    void aCancelledOpenLeavesTheWindowAsItWas() {
        // Nothing open yet: nothing changes.
        QStringList before = Snapshot(*w);
        // No path is queued in romPaths, which the recorded dialog treats as a cancel.
        w->frmMain->mnuOpenClick();
        // Without this check the test would also pass if the menu did nothing at all, since an
        // unchanged window is what it expects.
        QCOMPARE(w->dialogs.romPathAsked, 1);
        QCOMPARE(Snapshot(*w), before);

        // A ROM open: its tabs are usable again, and Save still writes it.
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        // Opening the file and changing the page both altered the window, so the snapshot to
        // compare with has to be taken anew.
        before = Snapshot(*w);
        w->frmMain->mnuOpenClick();
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(w->Main<QTabWidget>("PageControl1")->isEnabled());
        QVERIFY(w->dialogs.shown.empty());
    }

    void everyAcceptedFileStartsOnTheFirstLocationAndCase() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        ClickLocation(*w, 6);
        ClickCase(*w, 3);
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), QStringLiteral("Battle Data Offset: $3A4AE"));

        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        QCOMPARE(w->Main<QListWidget>("lstLocation")->currentRow(), 0);
        QVERIFY(w->Main<QRadioButton>("btnstart1")->isChecked());
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), Copyright());
        // The page the user was on stays.
        QCOMPARE(w->Main<QTabWidget>("PageControl1")->currentIndex(), 1);
        // The party on show is the new file's: Route 22 (1), case 1.
        QCOMPARE(Text("cmbRival2"), QStringLiteral("Squirtle"));
    }

    void yellowAfterRedAndRedAfterYellow() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        // This pick serves two later checks: that the name survives while Yellow covers the
        // control, and that the button stays wide after Blue has put "Squirtle" back.
        PickSpecies(w->Main<QComboBox>("cmbStart2"), SpeciesNamed("Pikachu"));

        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow), "yellow.gb");
        QVERIFY(!w->Main<QWidget>("pnlYellow")->isHidden());
        QCOMPARE(w->Main<QGroupBox>("GroupBox1")->title(), QString());
        QVERIFY(w->Main<QRadioButton>("btnstart1")->isHidden());
        // Covered, the Red and Blue controls keep what the Red file and the user left there.
        QCOMPARE(Text("cmbStart1"), QStringLiteral("Charmander"));
        QCOMPARE(Text("cmbStart2"), QStringLiteral("Pikachu"));

        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        QVERIFY(w->Main<QWidget>("pnlYellow")->isHidden());
        QCOMPARE(w->Main<QGroupBox>("GroupBox1")->title(), QStringLiteral("Your Starter Pokémon"));
        const char* const starters[] = {"Charmander", "Squirtle", "Bulbasaur"};
        for (int k = 0; k < 3; ++k) {
            // The name is built inside the call on purpose. The temporary QByteArray lives until
            // the call is over, whereas a pointer kept from it would dangle by the next statement.
            auto* button = w->Main<QRadioButton>(
                QByteArray("btnstart" + QByteArray::number(k + 1)).constData());
            QVERIFY(!button->isHidden());
            QCOMPARE(button->text(), QString::fromUtf8(starters[k]));
        }
        // A button once widened by a pick stays wide.
        QCOMPARE(w->Main<QRadioButton>("btnstart2")->width(), 110);
        // Hidden, the Yellow controls keep the Yellow file's values.
        QCOMPARE(Text("cmbyrivalstart"), QStringLiteral("Eevee"));
    }

    void aSpeciesByteOfNoSpeciesKeepsTheSelectionBefore() {
        // The good file comes first to put Charmander in the control. The odd file names no
        // species there, so the Charmander seen afterwards can only be the earlier selection.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        auto rom = fixtures::BuildRom(TGameVersion::Red);
        rom[0x1D10E] = UnknownSpeciesByte(); // where starter 1 is read
        auto yellow = fixtures::BuildRom(TGameVersion::Yellow);
        OpenRom(*w, *dir, rom, "odd.gb");
        QCOMPARE(Text("cmbStart1"), QStringLiteral("Charmander"));
        QCOMPARE(w->Main<QRadioButton>("btnstart1")->text(), QStringLiteral("Charmander"));

        // Yellow needs its own good file first, for the same reason: it sets the Pikachu that the
        // changed byte must leave in place.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow), "yellow.gb");
        yellow[0xFCDC9] = 0x00; // the following Pokémon's byte
        OpenRom(*w, *dir, yellow, "yellow-odd.gb");
        QCOMPARE(Text("cmbfollow"), QStringLiteral("Pikachu"));
    }

    void tabNavigationSkipsWhatIsHiddenOrCovered_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::newRow("Red") << TGameVersion::Red;
        QTest::newRow("Yellow") << TGameVersion::Yellow;
    }

    void tabNavigationSkipsWhatIsHiddenOrCovered() {
        QFETCH(TGameVersion, version);
        // A Yellow file first, so that a Red one must undo its arrangement.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow), "first.gb");
        OpenRom(*w, *dir, fixtures::BuildRom(version));
        // Focus takes effect in the active window, so without this QApplication would not report
        // the control given focus below.
        QApplication::setActiveWindow(w->frmMain.get());
        const bool yellow = version == TGameVersion::Yellow;
        QWidget* first = w->Main<QWidget>(yellow ? "cmbywild" : "cmbStart1");
        first->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), first);

        QStringList visited{first->objectName()};
        // Twelve presses are more than either page needs: Red leaves the page on the tenth and
        // Yellow on the seventh. The limit stops a focus chain that circles within the page, and
        // the size check then fails.
        for (int press = 0; press < 12; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            while (now && now->objectName().isEmpty()) // a spin edit's own line edit
                now = now->parentWidget();
            if (!w->Main<QWidget>("TabSheet1")->isAncestorOf(now))
                break; // on to the tab bar: the page is done
            visited << now->objectName();
        }
        const QStringList expected =
            yellow
                // Reading order: Oak's catch, then Following Pokémon beside it, then the row below.
                ? QStringList{QStringLiteral("cmbywild"),       QStringLiteral("txtoaklevel"),
                              QStringLiteral("cmbfollow"),      QStringLiteral("cmbystart"),
                              QStringLiteral("txtystartlevel"), QStringLiteral("cmbyrivalstart"),
                              QStringLiteral("txtyrstartlevel")}
                // Each first battle level straight after its case's species.
                : QStringList{QStringLiteral("cmbStart1"),  QStringLiteral("cmbStart2"),
                              QStringLiteral("cmbStart3"),  QStringLiteral("txtstartlevel"),
                              QStringLiteral("cmbRStart1"), QStringLiteral("txtrstartlevel1"),
                              QStringLiteral("cmbRStart2"), QStringLiteral("txtrstartlevel2"),
                              QStringLiteral("cmbRStart3"), QStringLiteral("txtrstartlevel3")};
        // The order is compared first, over the expected length, so that a misplaced control is
        // reported by name. The size check after it catches extra stops, such as a covered control
        // that still takes focus, and prints the whole path.
        QCOMPARE(visited.mid(0, expected.size()), expected);
        QVERIFY2(visited.size() == expected.size(), qPrintable(visited.join(QLatin1Char(' '))));
    }

    void aRomNamedAtStartOpensAsOpenWould() {
        const QString path =
            PathText(dir->Write("start.gb", fixtures::BuildRom(TGameVersion::Yellow)));
        w->frmMain->OpenRomFromCommandLine(path);
        // The path is already known, so the file question must not be put.
        QCOMPARE(w->dialogs.romPathAsked, 0);
        QVERIFY(w->dialogs.shown.empty());
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Pokémon Yellow"));
        QCOMPARE(w->frmMain->RomPath(), path);
        QVERIFY(!w->Main<QWidget>("pnlYellow")->isHidden());
    }

    void aRomOpenedBeforeTheWindowIsShownFillsItsLists() {
        // The lists are filled once the window is first shown: a file opened before that
        // fills them itself, and the first showing leaves what it shows alone.
        TRecordingDialogs dialogs;
        // The test makes its own window so that it can open a file before show(). The dialogs are
        // declared first and so are destroyed last, outliving the window that was given them.
        TfrmMain main(dialogs);
        main.OpenRomFile(PathText(dir->Write("early.gb", fixtures::BuildRom(TGameVersion::Red))));
        // Gives one line for each list, with its name, count and selection, as in "cmbStart1 152
        // Charmander". The count is there because filling a list twice could keep the selection
        // but would change the number of entries.
        const auto shown = [&main] {
            QStringList texts;
            for (const char* name : SpeciesComboNames) {
                const auto* combo = Child<QComboBox>(&main, name);
                texts << QStringLiteral("%1 %2 %3")
                             .arg(name)
                             .arg(combo->count())
                             .arg(combo->currentText());
            }
            const auto* locations = Child<QListWidget>(&main, "lstLocation");
            texts << QStringLiteral("locations %1 %2")
                         .arg(locations->count())
                         .arg(locations->currentRow());
            return texts;
        };
        const QStringList before = shown();
        // Checked before the window is shown: if the open had left the lists empty, comparing them
        // before and after could not reveal who filled them.
        QVERIFY2(before.contains(QStringLiteral("cmbStart1 152 Charmander")),
                 qPrintable(before.join(QLatin1Char('\n'))));
        QVERIFY(before.contains(QStringLiteral("locations 7 0")));
        main.show();
        QCOMPARE(shown(), before);
        // Filling the lists and selecting in them must not count as an edit by the user.
        QVERIFY(!main.isWindowModified());
    }

    void aBadPathNamedAtStartGetsTheErrorOpenGives() {
        const QString missing = PathText(*dir / "nowhere.gb");
        w->frmMain->OpenRomFromCommandLine(missing);
        // The same missing path goes through both ways in, so the two messages can be compared
        // letter for letter.
        w->dialogs.romPaths.push_back(missing);
        w->frmMain->mnuOpenClick();
        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(2));
        QCOMPARE(errors[0].text, errors[1].text);
        QVERIFY(errors[0].text.contains(missing));
        // This is the text of a window that has never opened a file; "Invalid ROM" would mean that
        // a file had been read and refused.
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("No ROM Loaded"));
        QVERIFY(!w->Main<QTabWidget>("PageControl1")->isEnabled());
    }

    void aReadOnlyRomNamedAtStartIsRefusedAsTheDialogRefusesIt() {
        const fs::path rom = dir->Write("locked.gb", fixtures::BuildRom(TGameVersion::Red));
        // Without further options this call replaces the permissions, so leaving out every write
        // bit makes the file read-only. It can still be read, and its contents are a good Red ROM,
        // so the refusal comes from the missing write permission alone.
        fs::permissions(rom,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        w->frmMain->OpenRomFromCommandLine(PathText(rom));
        const auto warnings = w->dialogs.Shown(TShownMessage::Kind::Warning);
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY(warnings[0].text.contains(QStringLiteral("read-only")));
        QVERIFY(!w->frmMain->Image());
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("No ROM Loaded"));
    }
};

// Supplies main with a QApplication, which widgets need, and runs the slots. The .moc file is
// included at the end because the Q_OBJECT class is defined in this source file and its generated
// code needs the full definition above it.
QTEST_MAIN(OpenRomTest)
#include "OpenRomTest.moc"
