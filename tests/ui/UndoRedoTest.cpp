// SPDX-License-Identifier: GPL-3.0-or-later
// Edit, Undo and Redo: each change of a value by the user is one step, named in the menu; a
// step of a battle not on show brings it on show; The Rival Follows the Starters is one step;
// the unsaved mark follows the history; Open starts an empty one, and the window's own loads
// and a failed Save add or take nothing.

#include "WindowHarness.h"

#include "core/ApplyEdits.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A value the user sets in one control, where a battle (or none, -1) is on show.
struct TValueRow {
    // Names the data row in the test's output and plays no part in the checks.
    const char* name;
    TGameVersion version;
    // Object name of the control, by which both the edit and the later reading find it.
    const char* control;
    int location; // -1: a value of the Starter tab
    // Passed on just when `location` is 0 or more; the Starter tab's rows hold a 0 here that is
    // not read.
    int caseNumber;
    const char* species; // for a species list; nullptr for a level
    // Typed in when `species` is null; rows with a species hold 0 here, which is not used.
    int level;
    // The step's words exactly as the menu shows them after "&Undo " and "Re&do ", so rewording a
    // menu step means changing its row here.
    const char* step;
};

// Each row must set a value other than the one the built ROM shows, because the test demands that
// the edit changes the control. A new kind of undoable value needs just a row here.
const TValueRow ValueRows[] = {
    {"Red: a rival's species", TGameVersion::Red, "cmbRival2", 1, 2, "Onix", 0, "Member 2 Species"},
    {"Blue: a rival's level", TGameVersion::Blue, "txtrlevel4", 6, 3, nullptr, 77,
     "Member 4 Level"},
    {"Yellow: a rival's species where the battle has no case", TGameVersion::Yellow, "cmbRival1", 2,
     NoCase, "Mew", 0, "Member 1 Species"},
    {"Red: a PokéBall", TGameVersion::Red, "cmbStart2", -1, 0, "Pikachu", 0, "PokéBall 2 Species"},
    {"Red: the first battle's species", TGameVersion::Red, "cmbRStart3", -1, 0, "Mew", 0,
     "First Battle Case 3 Species"},
    {"Blue: the first battle's level", TGameVersion::Blue, "txtrstartlevel1", -1, 0, nullptr, 42,
     "First Battle Case 1 Level"},
    {"Red: the starter level", TGameVersion::Red, "txtstartlevel", -1, 0, nullptr, 12,
     "Starter Level"},
    {"Yellow: Oak's catch", TGameVersion::Yellow, "cmbywild", -1, 0, "Mew", 0,
     "Oak's Catch Species"},
    {"Yellow: Oak's catch's level", TGameVersion::Yellow, "txtoaklevel", -1, 0, nullptr, 9,
     "Oak's Catch Level"},
    {"Yellow: the following Pokémon", TGameVersion::Yellow, "cmbfollow", -1, 0, "Jigglypuff", 0,
     "Following Pokémon"},
    {"Yellow: the hero's starter", TGameVersion::Yellow, "cmbystart", -1, 0, "Bulbasaur", 0,
     "Hero's Starter Species"},
    {"Yellow: the hero's starter's level", TGameVersion::Yellow, "txtystartlevel", -1, 0, nullptr,
     8, "Hero's Starter Level"},
    {"Yellow: the rival's starter", TGameVersion::Yellow, "cmbyrivalstart", -1, 0, "Charmander", 0,
     "Rival's Starter Species"},
    {"Yellow: the rival's starter's level", TGameVersion::Yellow, "txtyrstartlevel", -1, 0, nullptr,
     11, "Rival's Starter Level"},
};

} // namespace

// Makes edits through the window's own controls, then steps through the history with the menu
// actions or keys and checks the controls, the menu texts, the unsaved mark and the bytes on disk.
// Where a whole saved file is checked after several edits, the same edits are given to ApplyEdits
// on the original image and the two results must be equal byte for byte. Snapshots depend on the
// tab and battle on show, so tests return to the same battle before comparing two of them.
class UndoRedoTest : public TWindowTestCase {
    Q_OBJECT

private:
    QAction* Undo() const { return w->Main<QAction>("mnuUndo"); }
    QAction* Redo() const { return w->Main<QAction>("mnuRedo"); }
    QTabWidget* Pages() const { return w->Main<QTabWidget>("PageControl1"); }
    // Reads the window's modified flag, which the tests use as the unsaved mark.
    bool Modified() const { return w->frmMain->isWindowModified(); }
    // The list's row number is the same number that ShowBattle takes as its location.
    int Location() const { return w->Main<QListWidget>("lstLocation")->currentRow(); }

    // The value a control shows: a species list's selection or a level.
    int ValueOf(const char* control) const {
        // The cast gives null when the named control is no species list, and the level box is read
        // instead.
        if (auto* combo =
                qobject_cast<QComboBox*>(FindNamed(w->frmMain.get(), QString::fromUtf8(control))))
            return combo->currentIndex();
        return w->Main<QSpinBox>(control)->value();
    }

private slots:
    void eachKindOfValueIsOneStep_data() {
        QTest::addColumn<int>("row");
        // Just the row number goes through the test data; the test looks up the struct in the
        // table itself.
        for (int row = 0; row < int(std::size(ValueRows)); ++row)
            QTest::newRow(ValueRows[row].name) << row;
    }

    // Takes one value through edit, Undo and Redo. After each move it checks the value together
    // with both menu items and the unsaved mark, since these must change in step.
    void eachKindOfValueIsOneStep() {
        QFETCH(int, row);
        const TValueRow& value = ValueRows[row];
        OpenRom(*w, *dir, fixtures::BuildRom(value.version), "game.gb");
        // A battle must be on show before its controls hold its values. Starter tab rows, with
        // location -1, need no battle.
        if (value.location >= 0)
            ShowBattle(*w, value.location, value.caseNumber);
        QVERIFY(!Undo()->isEnabled() && !Redo()->isEnabled());
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo"));
        // Read after the battle is shown, as the same control holds another party's value before
        // that.
        const int before = ValueOf(value.control);

        // Picked with the arrow keys through many entries, or typed digit by digit: one step.
        if (value.species)
            PickSpecies(w->Main<QComboBox>(value.control), SpeciesNamed(value.species));
        else
            TypeLevel(w->Main<QSpinBox>(value.control), value.level);
        const int after = ValueOf(value.control);
        QVERIFY(after != before);
        // The whole window is kept, not just the value, so that Redo must also bring back whatever
        // else the edit changed.
        const QStringList edited = Snapshot(*w);
        const QString step = QString::fromUtf8(value.step);
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo ") + step);
        QVERIFY(Undo()->isEnabled() && !Redo()->isEnabled());
        QVERIFY(Modified());

        // Undone from the other tab: the value's own comes on show.
        const int page = Pages()->currentIndex();
        // The two pages are 0 and 1, so 1 - page is the other one: from page 1 this goes to 0.
        Pages()->setCurrentIndex(1 - page);
        Undo()->trigger();
        QCOMPARE(ValueOf(value.control), before);
        QCOMPARE(Pages()->currentIndex(), page);
        QVERIFY(!Modified());
        // Disabled after a single Undo, which proves that the many key presses made one step and
        // no more.
        QVERIFY(!Undo()->isEnabled());
        QCOMPARE(Redo()->text(), QStringLiteral("Re&do ") + step);
        QVERIFY(Redo()->isEnabled());

        Redo()->trigger();
        QCOMPARE(Snapshot(*w), edited);
        QVERIFY(Modified());
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo ") + step);
        QVERIFY(!Redo()->isEnabled());
    }

    void aStepOfABattleNotOnShowBringsItOnShow_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("caseNumber");
        // Where the battle's data starts in the ROM. It identifies the battle in the status bar
        // and locates the saved byte.
        QTest::addColumn<int>("offset");
        QTest::newRow("Red: Pokémon Tower, case 2, from Indigo Plateau, case 3")
            << TGameVersion::Red << 3 << 2 << 0x3A42C;
        QTest::newRow("Yellow: Cerulean City, which has no case, from Silph Co., case 3")
            << TGameVersion::Yellow << 1 << int(NoCase) << 0x3A293;
        QTest::newRow("Yellow: Route 22 (2), case 3, from Silph Co., case 3")
            << TGameVersion::Yellow << 5 << 3 << 0x3A508;
    }

    // Edits member 3 of one battle, goes elsewhere, and expects Undo and then Redo to return to
    // that battle by themselves. The last part saves while another battle is on show, so the edit
    // must reach the file without its battle being visible.
    void aStepOfABattleNotOnShowBringsItOnShow() {
        QFETCH(TGameVersion, version);
        QFETCH(int, location);
        QFETCH(int, caseNumber);
        QFETCH(int, offset);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(version));
        ShowBattle(*w, location, caseNumber);
        auto* member3 = w->Main<QComboBox>("cmbRival3");
        const int before = member3->currentIndex();
        PickSpecies(member3, SpeciesNamed("Gengar"));
        // Locations 4 and 6 are used by none of the rows, so the edited battle is surely off show,
        // and page 0 hides the battles' tab as well.
        const auto leave = [&] {
            ShowBattle(*w, 4, 3);
            ShowBattle(*w, 6, 3);
            Pages()->setCurrentIndex(0);
        };
        // Checks the page, the location, the offset and the case button together, since a step
        // that restored the value alone would leave the user looking at another battle.
        const auto onShow = [&] {
            QCOMPARE(Pages()->currentIndex(), 1);
            QCOMPARE(Location(), location);
            // The offset is shown in upper-case hex without padding: 0x3A42C reads "$3A42C".
            QCOMPARE(w->frmMain->StatusPanel(1)->text(), QStringLiteral("Battle Data Offset: $") +
                                                             QString::number(offset, 16).toUpper());
            // Case buttons are hidden just for a Yellow battle without a case. Yellow's Route 22
            // (2), case 3, still shows them.
            const bool casesShown = caseNumber != NoCase || version != TGameVersion::Yellow;
            QCOMPARE(!w->Main<QRadioButton>("btnstart1")->isHidden(), casesShown);
            if (caseNumber != NoCase)
                QVERIFY(w->Main<QRadioButton>(
                             QByteArray("btnstart" + QByteArray::number(caseNumber)).constData())
                            ->isChecked());
        };

        leave();
        Undo()->trigger();
        onShow();
        QCOMPARE(member3->currentIndex(), before);
        QVERIFY(!Modified());

        leave();
        Redo()->trigger();
        onShow();
        QCOMPARE(member3->currentText(), QStringLiteral("Gengar"));

        // What the window shows is what it saves.
        leave();
        w->frmMain->mnuSaveClick();
        // A party is stored as pairs of level and species, so member 3's species is byte 2 * 2 + 1
        // = 5 from the start: 0x3A42C + 5 = 0x3A431 for the first row.
        QCOMPARE(fixtures::ReadFile(path.toStdString())[static_cast<std::size_t>(offset + 5)],
                 SpeciesToIndex(SpeciesNamed("Gengar")));
    }

    // The scenario, undone step by step and redone: each step brings its battle on
    // show, all of them undone give the file as opened, all of them redone give what the
    // model's writers make of the edits.
    void theEditsOfSeveralBattlesUndoneStepByStepAndRedone() {
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original);
        // Location, case, slot, species and level. The first and last edits share location 1 but
        // not the case, so a history that kept just the location would bring the wrong party on
        // show.
        const TMemberLeft members[] = {
            {1, 1, 1, "Onix", 20}, {2, 1, 2, "Mew", 55}, {1, 2, 3, "Gengar", 40}};
        for (const TMemberLeft& member : members)
            LeaveMember(*w, member);
        // Leaves the last edited battle, so that even the first Undo has to bring its battle back.
        ShowBattle(*w, 6, 1);

        // Two steps each, a species and a level, the last member first.
        for (int k = int(std::size(members)) - 1; k >= 0; --k) {
            const TMemberLeft& member = members[k];
            const TRivalBattle battle =
                *FindRivalBattle(TGameVersion::Red, member.location, member.caseNumber);
            QCOMPARE(Undo()->text(), QStringLiteral("&Undo Member %1 Level").arg(member.slot));
            Undo()->trigger();
            // Checked after the first of the member's two steps, as that one has to change the
            // battle; the second finds it already on show.
            QCOMPARE(w->frmMain->StatusPanel(1)->text(),
                     QStringLiteral("Battle Data Offset: $") +
                         QString::number(battle.offset, 16).toUpper());
            QCOMPARE(Undo()->text(), QStringLiteral("&Undo Member %1 Species").arg(member.slot));
            Undo()->trigger();
        }
        // Three members with two steps each make six Undos, after which nothing may be left.
        QVERIFY(!Undo()->isEnabled());
        QVERIFY(!Modified());
        ShowBattle(*w, 6, 1); // the last battle on show goes into the image too
        QCOMPARE(w->frmMain->Image()->Bytes(), original);

        // Runs until the menu item is disabled, so it does not rely on the number of steps.
        while (Redo()->isEnabled())
            Redo()->trigger();
        // Each battle is shown again because the three edits lie in different parties and the
        // lists hold one party at a time.
        for (const TMemberLeft& member : members) {
            ShowBattle(*w, member.location, member.caseNumber);
            QCOMPARE(MemberSpecies(*w, member.slot)->currentText(),
                     QString::fromUtf8(member.species));
        }
        w->frmMain->mnuSaveClick();
        TEditSet edits;
        for (const TMemberLeft& member : members) {
            TPartyEdit party{
                *FindRivalBattle(TGameVersion::Red, member.location, member.caseNumber), {}};
            // Slots count from 1 and the array from 0, so slot 3 fills members[2]. The other
            // members stay empty in this edit.
            party.members[static_cast<std::size_t>(member.slot - 1)] = {
                SpeciesNamed(member.species), static_cast<std::uint8_t>(member.level)};
            // No two members share both location and case, so each can have a party edit of its
            // own.
            edits.rivalBattles.push_back(party);
        }
        // Save writes the PokéBalls too, and Oak's lab with them.
        const auto balls = ReadStarterSites(TRomImage(original), TGameVersion::Red).starters;
        // No PokéBall was picked, so the species asked for are those the ROM already had.
        edits.starters = {balls[0], balls[1], balls[2]};
        const TAppliedEdits applied = ApplyEdits(TRomImage(original), TGameVersion::Red, edits);
        QCOMPARE(fixtures::ReadFile(path.toStdString()), applied.image.Bytes());
    }

    // A byte of no species shows the species the list had before, which is not the party's
    // own: a pick there undone comes back to that, and leaving the battle or saving then
    // leaves the byte as it was.
    void undoingAPickOverAByteOfNoSpeciesKeepsTheByte() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        const std::size_t member2 = 0x3A200 + 3; // Cerulean City, case 1, member 2's species
        // Tries byte values from 0 upwards until one stands for no species, so the test need not
        // name such a value. The byte already there is tested first.
        for (int byte = 0; byte < 256 && IndexToSpecies(rom[member2]); ++byte)
            rom[member2] = static_cast<std::uint8_t>(byte);
        const QString path = OpenRom(*w, *dir, rom);
        ShowBattle(*w, 1, 1);
        auto* species = w->Main<QComboBox>("cmbRival2");
        // What the list happens to show over the unknown byte. Undo must return to this text
        // although the party never held that species.
        const QString leftOver = species->currentText();
        PickSpecies(species, SpeciesNamed("Mew"));
        QVERIFY(Modified());

        Undo()->trigger();
        QCOMPARE(species->currentText(), leftOver);
        QVERIFY(!Modified());
        ShowBattle(*w, 2, 1);
        // Leaving the battle must not store the leftover species either, which would mark the file
        // as changed.
        QVERIFY(!Modified());
        w->frmMain->mnuSaveClick();
        // The whole file is compared, so the unknown byte and everything round it must come
        // through the save unchanged.
        QCOMPARE(fixtures::ReadFile(path.toStdString()), rom);

        // Redone, Mew is the party's own again, and Save writes it.
        Redo()->trigger();
        // Location 2 was on show, so Redo has moved back to Cerulean City to make its change
        // there.
        QCOMPARE(Location(), 1);
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(path.toStdString())[member2],
                 SpeciesToIndex(SpeciesNamed("Mew")));
    }

    void theRivalFollowingTheStartersIsOneStep_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<QString>("silphCo");
        // Silph Co., case 1: member 5 is the rival's starter line, at its last stage.
        QTest::newRow("Red: PokéBalls Mew, Eevee, Snorlax") << TGameVersion::Red << "Jolteon";
        QTest::newRow("Yellow: the rival's Pikachu") << TGameVersion::Yellow << "Raichu";
    }

    // Makes the same choices twice, as picks in the window and as fields of an edit set, so that
    // the saved file can be compared with what ApplyEdits makes. In between, the menu command is
    // undone and redone as a single step.
    void theRivalFollowingTheStartersIsOneStep() {
        QFETCH(TGameVersion, version);
        QFETCH(QString, silphCo);
        const TBytes original = fixtures::BuildRom(version);
        const QString path = OpenRom(*w, *dir, original);
        TEditSet edits;
        edits.rivalFollowsStarters = true;
        if (version == TGameVersion::Yellow) {
            PickSpecies(w->Main<QComboBox>("cmbyrivalstart"), SpeciesNamed("Pikachu"));
            // Yellow has one rival's starter to follow, so just its species is set and the three
            // PokéBall fields stay unset.
            edits.rivalStarter.species = SpeciesNamed("Pikachu");
        } else {
            edits.starters = {SpeciesNamed("Mew"), SpeciesNamed("Eevee"), SpeciesNamed("Snorlax")};
            const char* const balls[3] = {"cmbStart1", "cmbStart2", "cmbStart3"};
            // One index picks both the list and the species, which keeps the window and the edit
            // set in the same order.
            for (std::size_t ball = 0; ball < 3; ++ball)
                PickSpecies(w->Main<QComboBox>(balls[ball]), *edits.starters[ball]);
        }
        auto* member5 = w->Main<QComboBox>("cmbRival5");
        ShowBattle(*w, 4, 1);
        const QString silphCoBefore = member5->currentText();
        // Back to the first battle for the snapshot below; the check after Undo returns to this
        // same battle, or the two would differ by the battle alone.
        ShowBattle(*w, 0, 1);
        // The last pick's step. It must be next in line again once the command is undone, which
        // shows that the command added exactly one step.
        const QString stepBefore = Undo()->text();
        const QStringList before = Snapshot(*w);
        // Taken after the picks and before the command, so it is the state that one Undo has to
        // give back.
        const TBytes imageBefore = w->frmMain->Image()->Bytes();

        w->Main<QAction>("mnuRivalFollows")->trigger();
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo The Rival Follows the Starters"));
        ShowBattle(*w, 4, 1);
        QCOMPARE(member5->currentText(), silphCo);
        const QStringList followed = Snapshot(*w);

        // One Undo takes back every slot of every battle, the first battle's too.
        Undo()->trigger();
        QCOMPARE(Undo()->text(), stepBefore);
        QCOMPARE(member5->currentText(), silphCoBefore);
        ShowBattle(*w, 0, 1);
        QCOMPARE(Snapshot(*w), before);
        QCOMPARE(w->frmMain->Image()->Bytes(), imageBefore);

        // The snapshot to compare with was taken here, at Silph Co., case 1.
        ShowBattle(*w, 4, 1);
        Redo()->trigger();
        QCOMPARE(Snapshot(*w), followed);
        w->frmMain->mnuSaveClick();
        // Starts from the image as opened, so the result covers the picks and the command
        // together.
        const TAppliedEdits applied = ApplyEdits(TRomImage(original), version, edits);
        QCOMPARE(fixtures::ReadFile(path.toStdString()), applied.image.Bytes());
    }

    // The mark tells whether the values differ from the last save, not whether Undo is possible.
    // The save falls between two steps, so moving away from that point in either direction must
    // set the mark and coming back must clear it.
    void theUnsavedMarkFollowsTheHistory() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "game.gb");
        // The window's flag and the asterisk after the file name in the status bar must agree each
        // time.
        const auto marked = [&](bool modified) {
            QCOMPARE(Modified(), modified);
            QCOMPARE(w->frmMain->StatusPanel(3)->text(),
                     modified ? QStringLiteral("game.gb*") : QStringLiteral("game.gb"));
        };
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        marked(true);
        w->frmMain->mnuSaveClick();
        marked(false);
        // Save keeps the history.
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo PokéBall 1 Species"));

        ShowBattle(*w, 2, 1);
        TypeLevel(w->Main<QSpinBox>("txtrlevel1"), 61);
        marked(true);
        Undo()->trigger(); // back to the file as saved
        marked(false);
        Undo()->trigger(); // before the save: the file holds Mew
        marked(true);
        QVERIFY(w->Main<QComboBox>("cmbStart1")->currentText() != QStringLiteral("Mew"));
        Redo()->trigger();
        marked(false);
        Redo()->trigger();
        marked(true);
        QCOMPARE(w->Main<QSpinBox>("txtrlevel1")->value(), 61);
    }

    void openStartsAnEmptyHistory_data() {
        QTest::addColumn<QString>("way");
        // Whether this way of opening must leave the history empty; if false, the pick made before
        // must still be there to undo.
        QTest::addColumn<bool>("emptied");
        QTest::newRow("File, Open ROM...") << "open" << true;
        QTest::newRow("File, Open Recent") << "recent" << true;
        QTest::newRow("a dropped file") << "drop" << true;
        QTest::newRow("a file of no known game, refused") << "refused" << true;
        QTest::newRow("a file that cannot be read: the window stays as it was")
            << "unreadable" << false;
        QTest::newRow("File, Open ROM... cancelled") << "cancelled" << false;
    }

    void openStartsAnEmptyHistory() {
        QFETCH(QString, way);
        QFETCH(bool, emptied);
        // Blue is opened first so that it is among the recent files when the "recent" row looks
        // for its entry; the "open" and "drop" rows use the same path.
        const QString other = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue), "blue.gb");
        TBytes notAGame = fixtures::BuildRom(TGameVersion::Red);
        // This one changed byte makes it the file of no known game that the "refused" row needs.
        notAGame[0x13C] = 'X';
        const QString refused = PathText(dir->Write("other.gb", notAGame));
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        // The pick above is unsaved, so the answer to the question about it is queued beforehand.
        w->dialogs.unsavedAnswers.push_back(TUnsavedAnswer::Discard);

        if (way == QStringLiteral("open"))
            w->dialogs.romPaths.push_back(other);
        if (way == QStringLiteral("refused"))
            w->dialogs.romPaths.push_back(refused);
        // Nothing was written under this name, so reading it fails.
        if (way == QStringLiteral("unreadable"))
            w->dialogs.romPaths.push_back(PathText(*dir / "missing.gb"));
        if (way == QStringLiteral("recent"))
            RecentEntry(*w, other)->trigger();
        else if (way == QStringLiteral("drop"))
            DropFiles(*w, FileUrls({other}));
        else
            w->Main<QAction>("mnuOpen")->trigger();

        QCOMPARE(!Undo()->isEnabled(), emptied);
        QCOMPARE(Undo()->text(),
                 emptied ? QStringLiteral("&Undo") : QStringLiteral("&Undo PokéBall 1 Species"));
        // True for every row: nothing was undone before the file was opened, so there is nothing
        // to redo.
        QVERIFY(!Redo()->isEnabled());
    }

    // Showing a battle fills the lists and level boxes from the image, which changes their values
    // just as a user would. None of these changes may become a step.
    void theWindowsOwnLoadsAddNoStep() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        // Goes through every case of every location, so each party is loaded into the controls at
        // least once.
        for (int location = 0; location < LocationCount; ++location)
            for (int caseNumber = 1; caseNumber <= 3; ++caseNumber)
                ShowBattle(*w, location, caseNumber);
        w->frmMain->mnuSaveClick();
        QVERIFY(!Undo()->isEnabled());

        // With one step made, the loads and a Save leave exactly that one.
        PickSpecies(w->Main<QComboBox>("cmbRival2"), SpeciesNamed("Mew"));
        ShowBattle(*w, 0, 2);
        w->frmMain->mnuSaveClick();
        ShowBattle(*w, 5, 3);
        Undo()->trigger();
        // One Undo must use up the history; a step added by a load or by the save would still be
        // waiting here.
        QVERIFY(!Undo()->isEnabled());
    }

    // Two edits in two battles meet a save that is refused. The edits, their order and the unsaved
    // mark must outlast it, and a later save must write both.
    void aFailedSaveKeepsEveryEditAndTheHistory() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        ShowBattle(*w, 1, 1);
        PickSpecies(w->Main<QComboBox>("cmbRival1"), SpeciesNamed("Onix"));
        ShowBattle(*w, 2, 1);
        TypeLevel(w->Main<QSpinBox>("txtrlevel2"), 55);
        TRefusingFileSystem refusing;
        w->frmMain->SetFileSystem(refusing);
        w->frmMain->mnuSaveClick();
        // Exactly one error message also proves that the save was tried and did fail.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Error).size(), std::size_t(1));
        QVERIFY(Modified());

        QCOMPARE(Undo()->text(), QStringLiteral("&Undo Member 2 Level"));
        Undo()->trigger();
        Undo()->trigger();
        QCOMPARE(Location(), 1);
        // Unmarked, because the file on disk still holds the values as opened: the failed save
        // must not count as a new saved state.
        QVERIFY(!Modified());
        Redo()->trigger();
        Redo()->trigger();
        // Both edits are redone by now, and with the system's files back in use the same command
        // has to succeed.
        w->frmMain->SetFileSystem(SystemFileSystem());
        w->frmMain->mnuSaveClick();
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        // Member 1's species is the second byte of the party, after its level.
        QCOMPARE(saved[0x3A200 + 1], SpeciesToIndex(SpeciesNamed("Onix")));
        // Member 2's level comes after member 1's two bytes, hence + 2. The cast gives QCOMPARE
        // the same type on both sides.
        QCOMPARE(int(saved[0x3A402 + 2]), 55);
    }

    // The keys reach the history from a level being typed, whose line would otherwise take
    // them for its own text; Enter ends one step, so the next number typed is another.
    void theKeysUndoAndRedoFromALevelBeingTyped() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        // Key events and shortcuts depend on the active window and the focus, so both are set
        // before typing.
        QApplication::setActiveWindow(w->frmMain.get());
        auto* level = w->Main<QSpinBox>("txtrstartlevel2");
        level->setFocus();
        const int before = level->value();
        TypeLevel(level, 42);
        // With the old number selected, the new digits replace it; otherwise they would be added
        // to the 42.
        level->selectAll();
        // No Enter follows, so 43 is still being typed when the first Ctrl+Z arrives.
        QTest::keyClicks(level, QStringLiteral("43"));
        QCOMPARE(level->value(), 43);

        // Takes back the unfinished 43 alone; the second Ctrl+Z takes back the 42 that was entered
        // before it.
        QTest::keyClick(level, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(level->value(), 42);
        QTest::keyClick(level, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(level->value(), before);
        QVERIFY(!Modified());
        QTest::keyClick(level, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(level->value(), 42);
        // Ctrl+Shift+Z redoes as Ctrl+Y does, and brings back the 43 although it was never ended
        // with Enter.
        QTest::keyClick(level, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(level->value(), 43);
        QVERIFY(Undo()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    }
};

// Supplies main() with an application object and runs the slots. The .moc file is included below
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(UndoRedoTest)
#include "UndoRedoTest.moc"
