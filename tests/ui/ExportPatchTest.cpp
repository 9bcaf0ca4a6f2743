// SPDX-License-Identifier: GPL-3.0-or-later
// File, Export Patch...: an IPS or BPS patch from the file as opened or last saved to the
// edits shown, proved by applying it with appliers of our own, and the ROM never touched.

#include "WindowHarness.h"

#include "core/Patches.h"
#include "core/Starters.h"
#include "fixtures/PatchAppliers.h"
#include "model/FileSystem.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <QAction>
#include <QDir>
#include <QSpinBox>
#include <QTest>

#include <cerrno>
#include <filesystem>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Finds both ends by name: the combo by its object name, the species by its spelling in the
// catalogue. The pick goes through the control, as a user's would, so the window learns of the
// edit.
void Pick(TWindows& w, const char* combo, const char* species) {
    PickSpecies(w.Main<QComboBox>(combo), SpeciesNamed(species));
}

// One set of edits and the game it is made for. make is a plain function pointer, so a row's
// lambda can capture nothing and gets the window as its argument.
struct TEdits {
    const char* name;
    TGameVersion version;
    void (*make)(TWindows& w);
};

// The test's data rows carry an index into this table rather than a TEdits, so the type needs no
// registration with Qt's meta-type system.
const TEdits EditRows[] = {
    {"Red: a starter and a party", TGameVersion::Red,
     [](TWindows& w) {
         // The order counts: the level fields belong to the battle selected, so the location is
         // clicked before the level is set. The starter is independent of the selection.
         Pick(w, "cmbStart1", "Mewtwo");
         ClickLocation(w, 5);
         w.Main<QSpinBox>("txtrlevel4")->setValue(55);
     }},
    {"Yellow: the opening and a party", TGameVersion::Yellow,
     [](TWindows& w) {
         Pick(w, "cmbystart", "Bulbasaur");
         ClickLocation(w, 2);
         Pick(w, "cmbRival2", "Onix");
     }},
};

// Whatever is not Ips goes to the BPS applier. An empty result means the patch could not be
// applied; problem then holds the text that the callers print in their failure message.
std::optional<TBytes> Apply(TPatchFormat format, const TBytes& source, const TBytes& patch,
                            std::string& problem) {
    return format == TPatchFormat::Ips ? fixtures::ApplyIps(source, patch, problem)
                                       : fixtures::ApplyBps(source, patch, problem);
}

} // namespace

// Each test works through the same stages: write a built ROM to the folder, open it, edit through
// the controls, queue the answer to the file question, export, then compare files and message
// boxes. The window and the folder, w and dir, come from the base class. Queued answers must be in
// place before the command runs, because the question is asked inside the call.
class ExportPatchTest : public TWindowTestCase {
    Q_OBJECT

private:
    // Counts the entries directly in the test's folder by walking a fresh iterator to its end;
    // subfolders would count as one each. A test that has written just its ROM expects 1, so a
    // stray or half-written patch shows up as 2.
    std::size_t FilesInFolder() const {
        return std::size_t(
            std::distance(fs::directory_iterator(dir->Path()), fs::directory_iterator()));
    }

private slots:
    void thePatchTurnsTheOriginalIntoTheSavedFile_data() {
        QTest::addColumn<TPatchFormat>("format");
        QTest::addColumn<int>("row");
        // Two formats times two edit rows give four cases, named like "IPS, Red: a starter and a
        // party".
        for (const auto& [formatName, format] :
             {std::pair{"IPS", TPatchFormat::Ips}, std::pair{"BPS", TPatchFormat::Bps}})
            for (int row = 0; row < int(std::size(EditRows)); ++row)
                QTest::addRow("%s, %s", formatName, EditRows[row].name) << format << row;
    }

    void thePatchTurnsTheOriginalIntoTheSavedFile() {
        QFETCH(TPatchFormat, format);
        QFETCH(int, row);
        // Kept in memory as the reference: the file is compared with it after the export, and the
        // patch is applied to it once the file has changed.
        const TBytes original = fixtures::BuildRom(EditRows[row].version);
        const QString rom = OpenRom(*w, *dir, original, "game.gb");
        EditRows[row].make(*w);
        // The window is not told the format in any other way: the ending of the chosen name
        // decides it.
        const char* extension = format == TPatchFormat::Ips ? "ips" : "bps";
        const fs::path patchFile = *dir / (std::string("edits.") + extension);
        w->dialogs.patchPaths.push_back(PathText(patchFile));

        w->Main<QAction>("mnuExportPatch")->trigger();

        // The name offered is the ROM's own with its ending replaced, game.gb giving game.bps in
        // the same folder. It is the BPS name in the IPS cases too, where the answer overrides it.
        QCOMPARE(w->dialogs.patchPathsSuggested, std::vector<QString>{PathText(*dir / "game.bps")});
        QCOMPARE(fixtures::ReadFile(rom.toStdString()), original);
        // The count is checked before the first box is read. A failed QCOMPARE leaves the test
        // function, so the index below cannot run past an empty list.
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].text, QStringLiteral("%1 patch written to \"%2\".")
                                               .arg(QString::fromUtf8(extension).toUpper(),
                                                    QDir::toNativeSeparators(PathText(patchFile))));
        // Exporting saves nothing: the edits are still unsaved.
        QVERIFY(w->frmMain->isWindowModified());

        // The export has to come before the save. Once the edits are saved, the saved file is the
        // new starting point and there would be nothing left to export.
        const TBytes patch = fixtures::ReadFile(patchFile);
        w->frmMain->mnuSaveClick();
        const TBytes saved = fixtures::ReadFile(rom.toStdString());
        // Guards the comparison below: if the save had changed nothing, a patch that does nothing
        // would pass as well.
        QVERIFY(saved != original);
        std::string problem;
        const std::optional<TBytes> patched = Apply(format, original, patch, problem);
        // Must hold before patched is dereferenced, since an applier that fails returns no bytes.
        QVERIFY2(patched, problem.c_str());
        QCOMPARE(*patched, saved);
        // The core's writer, the one gauntry-cli writes with, gives the same patch.
        const TPatch fromCore = MakePatch(format, original, saved);
        QVERIFY(!fromCore.error);
        QCOMPARE(patch, fromCore.bytes);
    }

    // A save moves the starting point of the next patch. One edit is saved, another is made after
    // it, and the patch may contain the second alone.
    void afterASaveThePatchStartsFromTheSavedFile() {
        const QString rom = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        // This change is already in the file when the patch is made. A patch measured from the
        // file as opened would carry it as a further record.
        Pick(*w, "cmbStart3", "Zubat");
        w->frmMain->mnuSaveClick();
        const TBytes saved = fixtures::ReadFile(rom.toStdString());
        w->Main<QSpinBox>("txtrstartlevel2")->setValue(12);
        const fs::path patchFile = *dir / "second.ips";
        w->dialogs.patchPaths.push_back(PathText(patchFile));

        w->frmMain->mnuExportPatchClick();

        const TBytes patch = fixtures::ReadFile(patchFile);
        // One record: the level, and nothing of the starter saved before.
        const auto records = fixtures::IpsRecords(patch);
        // The appliers check the result, but only the list of records shows that no needless bytes
        // were stored.
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].offset, std::uint32_t(0x3A1E7)); // first battle, case 2 level
        QCOMPARE(records[0].size, std::uint32_t(1));
        std::string problem;
        // Applied to the saved bytes, not to the ROM as first built, because those are what a user
        // would have on disk at this point.
        const auto patched = fixtures::ApplyIps(saved, patch, problem);
        QVERIFY2(patched, problem.c_str());
        QCOMPARE((*patched)[0x3A1E7], std::uint8_t(12));
    }

    // An edit, a change of battle, an edit there, then Export Patch: the patch holds both, as
    // the model's writers make them.
    void thePatchHoldsTheEditsOfTheBattleLeftBeforeIt() {
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString rom = OpenRom(*w, *dir, original, "red.gb");
        // The edit to battle 1 is neither saved nor exported when battle 2 is selected. The six
        // member controls are then filled again, so the edit survives only if the window put it
        // aside first.
        ClickLocation(*w, 1);
        Pick(*w, "cmbRival1", "Onix");
        ClickLocation(*w, 2);
        w->Main<QSpinBox>("txtrlevel2")->setValue(55);
        const fs::path patchFile = *dir / "edits.bps";
        w->dialogs.patchPaths.push_back(PathText(patchFile));

        w->Main<QAction>("mnuExportPatch")->trigger();

        // The expected ROM is made from the original bytes without the window, so a mistake in how
        // the window gathers its edits cannot appear on both sides of the comparison.
        TRomImage expected(original);
        // Changes one party member in the expected image. An empty species or level keeps the
        // value read, so edit(2, 2, std::nullopt, 55) sets a level and leaves the species alone.
        // The party is read from expected, not from original, so edits add up.
        const auto edit = [&](int location, int slot, std::optional<int> species,
                              std::optional<std::uint8_t> level) {
            // The lookup result is dereferenced at once, so location has to be one for which Red
            // has a battle.
            const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, location, 1);
            TRivalParty party = ReadRivalParty(expected, battle);
            // A reference into party, so the assignments below reach what is written back. Slots
            // count from 1 like the control names: slot 2, edited in txtrlevel2, is members[1].
            TLevelSpecies& member = party.members[static_cast<std::size_t>(slot - 1)];
            member.species = species.value_or(member.species);
            member.level = level.value_or(member.level);
            WriteRivalParty(expected, battle, party);
        };
        edit(1, 1, SpeciesNamed("Onix"), std::nullopt);
        edit(2, 2, std::nullopt, 55);
        // No starter was edited, yet they are read and written back here. Bytes that this writer
        // sets of its own accord are then in the expected image too, and the whole ROM can be
        // compared.
        WriteRedBlueStarters(expected, TGameVersion::Red,
                             ReadStarterSites(expected, TGameVersion::Red), true);
        std::string problem;
        const auto patched = fixtures::ApplyBps(original, fixtures::ReadFile(patchFile), problem);
        QVERIFY2(patched, problem.c_str());
        QCOMPARE(*patched, expected.Bytes());
        QCOMPARE(fixtures::ReadFile(rom.toStdString()), original);
    }

    // The column says what happens before the export: nothing, an edit undone by hand, or an edit
    // that is saved.
    void withNothingToExportItSaysSoAndWritesNothing_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("nothing edited") << "";
        QTest::newRow("a species picked and picked back") << "back";
        QTest::newRow("every edit saved") << "saved";
    }

    // Whether there is something to export depends on the values, not on whether a control was
    // touched.
    void withNothingToExportItSaysSoAndWritesNothing() {
        QFETCH(QString, before);
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        OpenRom(*w, *dir, original, "red.gb");
        // Both remaining cases begin with a real edit. "back" then picks Squirtle, which has to be
        // the species the built ROM shows in this combo, or the case would leave a change behind.
        if (!before.isEmpty())
            Pick(*w, "cmbStart2", "Mew");
        if (before == QStringLiteral("back"))
            Pick(*w, "cmbStart2", "Squirtle");
        if (before == QStringLiteral("saved"))
            w->frmMain->mnuSaveClick();
        // The save in the "saved" case shows a box of its own. Clearing the list leaves the
        // export's box as the one counted below.
        w->dialogs.shown.clear();
        // A usable answer is queued although no question is expected. If the window did ask, it
        // would get a valid name and the file count at the end would show the patch.
        w->dialogs.patchPaths.push_back(PathText(*dir / "nothing.bps"));

        w->frmMain->mnuExportPatchClick();

        QVERIFY(w->dialogs.patchPathsSuggested.empty()); // never asked for a name
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Information);
        QCOMPARE(w->dialogs.shown[0].text,
                 QStringLiteral("There is nothing to export: the values shown are those of "
                                "\"red.gb\" as last opened or saved."));
        QCOMPARE(FilesInFolder(), std::size_t(1));
    }

    // problem is the file name to answer with, except for "refused", which is a marker that the
    // test turns into an ordinary name on a disk that refuses it.
    void aPatchThatCannotBeWrittenSaysWhyAndLeavesTheRom_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a name of no patch format") << "edits.txt"
                                                   << "must end in .ips or .bps";
        QTest::newRow("the ROM itself") << "game.bps"
                                        << "is the ROM itself";
        QTest::newRow("the disk refuses the file") << "refused"
                                                   << "Permission denied";
    }

    void aPatchThatCannotBeWrittenSaysWhyAndLeavesTheRom() {
        QFETCH(QString, problem);
        QFETCH(QString, reason);
        // A ROM named like a patch, so that the patch's name can be the ROM's own.
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString rom = OpenRom(*w, *dir, original, "game.bps");
        Pick(*w, "cmbStart1", "Onix");
        // Declared outside the block below, so that it still exists when the export uses it.
        TRefusingFileSystem refusing;
        if (problem == QStringLiteral("refused")) {
            w->frmMain->SetFileSystem(refusing);
            problem = QStringLiteral("edits.ips");
        }
        // In the "game.bps" case this is the path of the open ROM itself; writing there would
        // replace the ROM with its patch.
        w->dialogs.patchPaths.push_back(PathText(*dir / problem.toStdString()));

        w->frmMain->mnuExportPatchClick();

        const auto errors = w->dialogs.Shown(TShownMessage::Kind::Error);
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY2(errors[0].text.contains(reason), qPrintable(errors[0].text));
        // One error and one box in total: no message of success follows the failure.
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(fixtures::ReadFile(rom.toStdString()), original);
        // The ROM is still the single entry, so a refused write leaves no empty or partial file.
        QCOMPARE(FilesInFolder(), std::size_t(1));
        QVERIFY(w->frmMain->isWindowModified());
    }

    void onlyAnOpenRomCanBeExported() {
        QVERIFY(!w->Main<QAction>("mnuExportPatch")->isEnabled());
        QVERIFY(!w->Main<QAction>("mnuSaveAs")->isEnabled());
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        QVERIFY(w->Main<QAction>("mnuExportPatch")->isEnabled());
        QVERIFY(w->Main<QAction>("mnuSaveAs")->isEnabled());
        // 0x13C lies in the title field of the Game Boy cartridge header, 0x134 to 0x143. With
        // that byte changed the file is not accepted as a game, as the disabled commands below
        // show.
        auto notAGame = fixtures::BuildRom(TGameVersion::Red);
        notAGame[0x13C] = 'X';
        // Opened while a good ROM is loaded: the earlier ROM must not stay available for export
        // after the failed one.
        OpenRom(*w, *dir, notAGame, "other.gb");
        QVERIFY(!w->Main<QAction>("mnuExportPatch")->isEnabled());
        QVERIFY(!w->Main<QAction>("mnuSaveAs")->isEnabled());
        // Triggering a disabled action does nothing, so the handlers are called directly. This
        // proves that they check for an open ROM themselves.
        w->frmMain->mnuExportPatchClick();
        w->frmMain->mnuSaveAsClick();
        QVERIFY(w->dialogs.patchPathsSuggested.empty() && w->dialogs.saveRomPathsSuggested.empty());
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ExportPatchTest)
#include "ExportPatchTest.moc"
