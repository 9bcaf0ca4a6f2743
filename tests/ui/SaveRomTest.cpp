// SPDX-License-Identifier: GPL-3.0-or-later
// File, Save ROM: exactly the bytes the edits call for at their sites and nothing else, the
// confirmation after the write, the read-back, failures, and the file that is written.

#include "WindowHarness.h"

#include "core/Starters.h"
#include "model/RivalBattles.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

#include "model/ExpectedSites.h"
#include "model/FileSystem.h"
#include "model/Species.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <map>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Gives the byte the game stores for a species, so the tables below can name species instead of
// spelling out index numbers.
std::uint8_t Byte(const char* species) {
    return SpeciesToIndex(SpeciesNamed(species));
}

// One edit made in the window, and the bytes it must put into the file.
struct TEditCase {
    const char* name;
    TGameVersion version;
    // A plain function pointer, so the lambdas in the table can capture nothing and reach the
    // window through their argument alone.
    void (*edit)(TWindows& w);
    // Maps file offsets to the values expected there. An offset that is left out is expected to
    // keep its old value, apart from the bytes the test derives itself.
    std::map<std::int32_t, std::uint8_t> (*bytes)();
};

void SetLevel(TWindows& w, const char* edit, int level) {
    w.Main<QSpinBox>(edit)->setValue(level);
}
void Pick(TWindows& w, const char* combo, const char* species) {
    PickSpecies(w.Main<QComboBox>(combo), SpeciesNamed(species));
}
// One choice in a starter combo has to reach several places in the ROM, so the same value is
// expected at each offset of the row.
std::map<std::int32_t, std::uint8_t> AtEverySite(const expected::TStarterRow& row,
                                                 std::uint8_t value) {
    std::map<std::int32_t, std::uint8_t> bytes;
    for (std::int32_t at : row.written)
        bytes[at] = value;
    return bytes;
}

// The starter rows count from 0 and the PokéBalls from 1, so PokéBall 2 is RedStarters[1].
const TEditCase EditCases[] = {
    {"Red: PokéBall 2 holds Pikachu", TGameVersion::Red,
     [](TWindows& w) { Pick(w, "cmbStart2", "Pikachu"); },
     [] { return AtEverySite(expected::RedStarters[1], Byte("Pikachu")); }},
    {"Blue: PokéBall 3 holds Mew, at Blue's own Champion's Room site", TGameVersion::Blue,
     [](TWindows& w) { Pick(w, "cmbStart3", "Mew"); },
     [] { return AtEverySite(expected::BlueStarters[2], Byte("Mew")); }},
    {"Red: first battle, case 2 is a level 42 Onix", TGameVersion::Red,
     [](TWindows& w) {
         Pick(w, "cmbRStart2", "Onix");
         SetLevel(w, "txtrstartlevel2", 42);
     },
     [] {
         // The level comes first and the species right behind it: 42 goes to 0x3A1E7 and Onix to
         // 0x3A1E8.
         return std::map<std::int32_t, std::uint8_t>{{0x3A1E7, 42}, {0x3A1E8, Byte("Onix")}};
     }},
    {"Red: Indigo Plateau, case 3, member 6", TGameVersion::Red,
     [](TWindows& w) {
         // Location and case are clicked before the member is changed, because the member controls
         // edit whichever battle is on show.
         ClickLocation(w, 6);
         ClickCase(w, 3);
         Pick(w, "cmbRival6", "Dragonite");
         SetLevel(w, "txtrlevel6", 70);
     },
     [] {
         // A party is a run of level and species pairs, so member n starts 2 * (n - 1) bytes in.
         // Member 6 has its level at +10 and its species at +11.
         return std::map<std::int32_t, std::uint8_t>{{0x3A4AE + 10, 70},
                                                     {0x3A4AE + 11, Byte("Dragonite")}};
     }},
    {"Blue: Route 22 (1), member 2 in cases 1 and 2; the bytes behind each party untouched",
     TGameVersion::Blue,
     [](TWindows& w) {
         // No location is clicked here: the edit relies on the battle and the case that are on
         // show right after Open.
         SetLevel(w, "txtrlevel2", 30);
         ClickCase(w, 2);
         SetLevel(w, "txtrlevel2", 31);
     },
     [] {
         // The two parties start only 6 bytes apart. Member 2's level is at +2 in each, so 30 goes
         // to 0x3A1F0 and 31 to 0x3A1F6, and a write running past the first party would show up as
         // a wrong byte.
         return std::map<std::int32_t, std::uint8_t>{{0x3A1EE + 2, 30}, {0x3A1F4 + 2, 31}};
     }},
    {"Yellow: the whole opening", TGameVersion::Yellow,
     [](TWindows& w) {
         Pick(w, "cmbywild", "Mew");
         SetLevel(w, "txtoaklevel", 7);
         Pick(w, "cmbfollow", "Jigglypuff");
         Pick(w, "cmbystart", "Bulbasaur");
         SetLevel(w, "txtystartlevel", 6);
         Pick(w, "cmbyrivalstart", "Charmander");
         SetLevel(w, "txtyrstartlevel", 9);
     },
     [] {
         using namespace expected::yellow;
         // The byte at Following is one more than the species' own byte; the cast is needed
         // because the sum is an int. The hero's species comes from one combo but goes to two
         // sites.
         return std::map<std::int32_t, std::uint8_t>{
             {OakSpecies, Byte("Mew")},
             {OakLevel, 7},
             {Following, static_cast<std::uint8_t>(Byte("Jigglypuff") + 1)},
             {HeroSpecies, Byte("Bulbasaur")},
             {HeroSpecies2, Byte("Bulbasaur")},
             {HeroLevel, 6},
             {RivalSpecies, Byte("Charmander")},
             {RivalLevel, 9}};
     }},
    {"Yellow: Silph Co., case 2, member 5", TGameVersion::Yellow,
     [](TWindows& w) {
         ClickLocation(w, 4);
         ClickCase(w, 2);
         Pick(w, "cmbRival5", "Porygon");
     },
     [] {
         // Member 5's pair lies at +8 and +9. Only the species was picked, so the level at +8 is
         // left out and must stay as it was.
         return std::map<std::int32_t, std::uint8_t>{{0x3A4D4 + 9, Byte("Porygon")}};
     }},
    {"Red: edits to SS Anne, then Silph Co. chosen: SS Anne's edits are written", TGameVersion::Red,
     [](TWindows& w) {
         ClickLocation(w, 2);
         SetLevel(w, "txtrlevel1", 99);
         Pick(w, "cmbRival1", "Mew");
         // Leaving the battle must not drop its edits, and Save must write them although another
         // battle is on show.
         ClickLocation(w, 4);
     },
     [] {
         return std::map<std::int32_t, std::uint8_t>{{0x3A402, 99}, {0x3A403, Byte("Mew")}};
     }},
};

// Two battles edited one after the other, and two cases of one of them.
const struct {
    const char* name;
    TGameVersion version;
    // The edits are made in this order. Each holds location, case, member counted from 1, species
    // and level; the same location comes up twice, so that edits to one case are seen not to spill
    // into another.
    TMemberLeft edits[3];
} Scenarios[] = {
    {"Red: Cerulean City, SS Anne, Cerulean City in another case",
     TGameVersion::Red,
     {{1, 1, 1, "Onix", 20}, {2, 1, 2, "Mew", 55}, {1, 2, 3, "Gengar", 40}}},
    {"Yellow: Cerulean City, Silph Co. in two cases",
     TGameVersion::Yellow,
     {{1, NoCase, 1, "Onix", 20}, {4, 1, 2, "Mew", 55}, {4, 3, 3, "Gengar", 40}}},
};

// Turns offsets into upper-case hex for failure messages, so 0x1D10E reads as 1D10E.
QString OffsetList(const std::vector<std::size_t>& offsets) {
    QStringList list;
    for (std::size_t at : offsets)
        list << QString::number(at, 16).toUpper();
    return list.join(QLatin1Char(' '));
}

} // namespace

// The base class supplies the window w and the folder dir. In place of real dialogs, w->dialogs
// hands out the queued paths and answers and records the messages shown.
class SaveRomTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void writesExactlyTheBytesTheEditsCallFor_data() {
        // The column holds an index into EditCases, so the struct itself need not be known to Qt's
        // type system.
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(EditCases)); ++row)
            QTest::newRow(EditCases[row].name) << row;
    }

    void writesExactlyTheBytesTheEditsCallFor() {
        QFETCH(int, row);
        const TEditCase& edit = EditCases[row];
        const TBytes original = fixtures::BuildRom(edit.version);
        const QString path = OpenRom(*w, *dir, original);
        edit.edit(*w);
        // Noted before Save, because the read-back afterwards must leave the same location
        // selected.
        const int location = w->Main<QListWidget>("lstLocation")->currentRow();

        TBytes onDiskWhenConfirmed;
        // Called while the confirmation is up, so it catches what the file holds at that very
        // moment.
        w->dialogs.whileInformed = [&] {
            onDiskWhenConfirmed = fixtures::ReadFile(path.toStdString());
        };
        w->frmMain->mnuSaveClick();

        // Starting from a copy of the whole original makes a stray write anywhere in the file
        // count as a difference.
        TBytes expectedFile = original;
        for (const auto& [at, value] : edit.bytes())
            expectedFile[static_cast<std::size_t>(at)] = value;
        // Oak's lab follows the starters written, the game Yellow's partner.
        TRomImage expectedImage(expectedFile);
        // This has to follow the loop above: the starters are read from the image that already
        // carries the edit, so the lab is worked out from the new species and not the old.
        WriteStarterLab(expectedImage, edit.version,
                        ReadStarterSites(expectedImage, edit.version).starters);
        WriteYellowPartner(expectedImage, edit.version);
        expectedFile = expectedImage.Bytes();
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        const auto wrong = fixtures::Differences(saved, expectedFile);
        QVERIFY2(wrong.empty(), qPrintable(QStringLiteral("wrong bytes at ") + OffsetList(wrong)));

        // Confirmed once the file holds the new bytes, never before.
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Information);
        QCOMPARE(w->dialogs.shown[0].caption, QStringLiteral("Information"));
        // The two texts differ only in the capital D of "Data", which Yellow has and the others
        // lack.
        QCOMPARE(w->dialogs.shown[0].text,
                 edit.version == TGameVersion::Yellow
                     ? QStringLiteral("Starter and Rival Data saved successfully!")
                     : QStringLiteral("Starter and Rival data saved successfully!"));
        // Had the message come before the write, the bytes caught then would still be the old
        // ones.
        QCOMPARE(onDiskWhenConfirmed, saved);

        // Read back: the image is the file, the location is the one on show, and its offset shows.
        QCOMPARE(w->frmMain->Image()->Bytes(), saved);
        QCOMPARE(w->Main<QListWidget>("lstLocation")->currentRow(), location);
        // Only the beginning is compared, since the offset behind it depends on the battle each
        // row leaves on show.
        QVERIFY(
            w->frmMain->StatusPanel(1)->text().startsWith(QStringLiteral("Battle Data Offset: $")));

        // A second Save with no edits writes the same file again.
        w->frmMain->mnuSaveClick();
        // Bytes worked out from others must come out the same when they are worked out from the
        // saved file.
        QCOMPARE(fixtures::ReadFile(path.toStdString()), saved);
    }

    void everyBattleKeepsItsEditsAndSaveWritesThemAll_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(Scenarios)); ++row)
            QTest::newRow(Scenarios[row].name) << row;
    }

    // Checks the edits twice: first in the window, by going back to each battle before anything is
    // saved, then in the file, against an image built by the model without the window.
    void everyBattleKeepsItsEditsAndSaveWritesThemAll() {
        QFETCH(int, row);
        const auto& scenario = Scenarios[row];
        const TBytes original = fixtures::BuildRom(scenario.version);
        const QString path = OpenRom(*w, *dir, original);
        for (const TMemberLeft& edit : scenario.edits)
            LeaveMember(*w, edit);
        // Each battle picked again shows what the user left there.
        for (const TMemberLeft& edit : scenario.edits) {
            ShowBattle(*w, edit.location, edit.caseNumber);
            QCOMPARE(MemberSpecies(*w, edit.slot)->currentText(), QString::fromUtf8(edit.species));
            QCOMPARE(MemberLevel(*w, edit.slot)->value(), edit.level);
        }
        // The modified flag must be set by the edits here and cleared by a successful Save, which
        // the last line checks.
        QVERIFY(w->frmMain->isWindowModified());
        w->frmMain->mnuSaveClick();

        // What the model's writers make of the same edits, the Starter tab written as Save
        // writes it.
        TRomImage expected(original);
        for (const TMemberLeft& edit : scenario.edits) {
            // The result is dereferenced unchecked, so each location and case in Scenarios must
            // exist in its version. That is why Yellow's Cerulean City is given with NoCase.
            const TRivalBattle battle =
                *FindRivalBattle(scenario.version, edit.location, edit.caseNumber);
            // The party is read from the image being built up, not from the original, so changing
            // one member keeps whatever earlier edits wrote.
            TRivalParty party = ReadRivalParty(expected, battle);
            // Slots count from 1 and members from 0: slot 3 is members[2].
            party.members[static_cast<std::size_t>(edit.slot - 1)] = {
                static_cast<std::uint8_t>(edit.level), SpeciesNamed(edit.species)};
            WriteRivalParty(expected, battle, party);
        }
        // No starter was edited, yet the sites are read and written back, so that whatever these
        // writers set is part of the expected file too.
        if (scenario.version == TGameVersion::Yellow)
            WriteYellowOpeningSites(expected, ReadYellowOpeningSites(expected));
        else
            WriteRedBlueStarters(expected, scenario.version,
                                 ReadStarterSites(expected, scenario.version), true);
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        const auto wrong = fixtures::Differences(saved, expected.Bytes());
        QVERIFY2(wrong.empty(), qPrintable(QStringLiteral("wrong bytes at ") + OffsetList(wrong)));
        QVERIFY(!w->frmMain->isWindowModified());
    }

    void theWindowShowsWhatWasSaved() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        Pick(*w, "cmbStart1", "Mewtwo");
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        ClickLocation(*w, 5);
        SetLevel(*w, "txtrlevel4", 55);
        w->frmMain->mnuSaveClick();

        // Opened again, the file shows the saved values.
        w->dialogs.romPaths.push_back(path);
        w->frmMain->mnuOpenClick();
        QCOMPARE(w->Main<QComboBox>("cmbStart1")->currentText(), QStringLiteral("Mewtwo"));
        // The radio button carries the name of the species in its PokéBall, so it has to follow
        // the file as the combo does.
        QCOMPARE(w->Main<QRadioButton>("btnstart1")->text(), QStringLiteral("Mewtwo"));
        // Picked again so that the check does not depend on which battle is on show after Open.
        ClickLocation(*w, 5);
        QCOMPARE(w->Main<QSpinBox>("txtrlevel4")->value(), 55);
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), QStringLiteral("Battle Data Offset: $3A468"));
    }

    void aLevelAboveHundredIsSavedAsHundred() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Blue);
        rom[0x3A1E4] = 150; // first battle, case 1
        const QString path = OpenRom(*w, *dir, rom);
        // The spin box holds the level at its maximum, so 150 is already shown as 100 before
        // anything is edited.
        QCOMPARE(w->Main<QSpinBox>("txtrstartlevel1")->value(), 100);
        w->frmMain->mnuSaveClick();
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        QCOMPARE(int(saved[0x3A1E4]), 100);
        // Save writes what the controls show, so this one byte changes although the user touched
        // nothing. No other byte may.
        QCOMPARE(fixtures::Differences(saved, rom), std::vector<std::size_t>{0x3A1E4});
    }

    void aSpeciesWithNoSelectionWritesNothing() {
        // The first file opened, with a byte of no species where PokéBall 1 is read.
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        // Takes the first byte that stands for no species, so the test keeps up with the species
        // table instead of fixing a number.
        for (int byte = 0; byte < 256; ++byte)
            if (!IndexToSpecies(static_cast<std::uint8_t>(byte))) {
                rom[0x1D10E] = static_cast<std::uint8_t>(byte);
                break;
            }
        const QString path = OpenRom(*w, *dir, rom);
        // An index of -1 means nothing is selected. It must not be confused with row 0, which is a
        // species entry of its own.
        QCOMPARE(w->Main<QComboBox>("cmbStart1")->currentIndex(), -1);
        w->frmMain->mnuSaveClick();
        // The unknown byte must survive as it was: with nothing selected there is no species to
        // write in its place.
        QCOMPARE(fixtures::ReadFile(path.toStdString()), rom);
    }

    void aFailedSaveReportsWhyAndKeepsTheEdits_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("the new file cannot replace the old") << "rename refused";
        QTest::newRow("the folder is gone") << "folder gone";
    }

    void aFailedSaveReportsWhyAndKeepsTheEdits() {
        QFETCH(QString, failure);
        // The ROM gets a folder of its own, so that one of the rows can delete it without taking
        // the test's whole directory along.
        const fs::path folder = *dir / "roms";
        fs::create_directory(folder);
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = PathText(folder / "red.gb");
        fixtures::WriteFile(folder / "red.gb", original);
        w->dialogs.romPaths.push_back(path);
        w->frmMain->mnuOpenClick();
        Pick(*w, "cmbStart3", "Ditto");

        // Handed to the window by reference, so it is declared out here, where it outlives the
        // Save that uses it.
        TRefusingFileSystem refusing;
        if (failure == QStringLiteral("rename refused"))
            w->frmMain->SetFileSystem(refusing);
        else
            fs::remove_all(folder);
#ifdef Q_OS_WIN
        // The window watches the file, which Windows does through its folder: the folder is
        // removed only once the watch has let it go.
        if (fs::exists(folder))
            QSKIP("Windows keeps the folder of a watched file until the watch ends");
#endif
        // Where the file is gone, Save first says so and asks whether to write it there again.
        w->dialogs.answers = {true, true};
        w->frmMain->mnuSaveClick();

        // The error, never the confirmation.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Information).size(), std::size_t(0));
        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        const TShownMessage& error = errors.front();
        QVERIFY2(error.text.contains(path), qPrintable(error.text));
        // These are the system's own words for the two errors. Only the beginning of "No such file
        // or directory" is looked for.
        const QString reason = failure == QStringLiteral("rename refused")
                                   ? QStringLiteral("Permission denied")
                                   : QStringLiteral("No such file");
        QVERIFY2(error.text.contains(reason), qPrintable(error.text));
        // A replacement that fails must leave the old file whole. In the other row there is no
        // file left to compare.
        if (failure == QStringLiteral("rename refused"))
            QCOMPARE(fixtures::ReadFile(folder / "red.gb"), original);
        QCOMPARE(w->Main<QComboBox>("cmbStart3")->currentText(), QStringLiteral("Ditto"));

        // Once the disk takes it again, the next Save writes the edits.
        w->frmMain->SetFileSystem(SystemFileSystem());
        // Does nothing where the folder still exists, so both rows can share the step.
        fs::create_directories(folder);
        // With the folder back but the file still missing, Save asks its question again; the
        // second queued answer is for this call.
        w->frmMain->mnuSaveClick();
        // The messages are counted over the whole test. The failed Save added no confirmation, so
        // the only one is from this Save.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Information).size(), std::size_t(1));
        QCOMPARE(fixtures::ReadFile(folder / "red.gb")[0x1D130], Byte("Ditto"));
    }

    void savesToTheFileTheImageCameFrom() {
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original, "red.gb");
        // Edited before the two failed Opens, so the test also shows that neither of them throws
        // the edit away.
        Pick(*w, "cmbStart1", "Vulpix");
        // An Open that is cancelled, then one whose file cannot be read, change nothing.
        w->frmMain->mnuOpenClick();
        const fs::path missing = *dir / "missing.gb";
        w->dialogs.romPaths.push_back(PathText(missing));
        w->frmMain->mnuOpenClick();
        w->frmMain->mnuSaveClick();

        // The path of a failed Open must not become the target of the next Save, which would have
        // created this file.
        QVERIFY(!fs::exists(missing));
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        QCOMPARE(saved[0x1D10E], Byte("Vulpix"));
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Pokémon Red"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc file has to be included at the end,
// after the class it describes.
QTEST_MAIN(SaveRomTest)
#include "SaveRomTest.moc"
