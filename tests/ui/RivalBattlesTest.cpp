// SPDX-License-Identifier: GPL-3.0-or-later
// The Rival battles tab: every location and case, what a user action runs, and edits that a
// change of battle keeps.

#include "WindowHarness.h"

#include "model/ExpectedSites.h"
#include "model/Species.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

// Opens fixture ROMs in the main window, moves between the rival's battles by location and case,
// and compares the six member slots and the offset in the status bar with the ROM's bytes. A party
// is a run of two-byte members, level then species, so member n starts at the party's offset plus
// 2 * (n - 1). The location and case chosen decide which party the slots show, so a test picks the
// battle before it reads or edits a slot. Later tests count handler runs through the level box's
// signals, and check that edits outlive a change of battle and reach the file on saving.
class RivalBattlesTest : public TWindowTestCase {
    Q_OBJECT

private:
    // Slots count from 1 to 6, as the object names do: slot 2 is cmbRival2. The temporary
    // QByteArray lives to the end of the full expression, so its pointer is good for the whole
    // lookup.
    QComboBox* Species(int slot) const {
        return w->Main<QComboBox>(QByteArray("cmbRival" + QByteArray::number(slot)).constData());
    }
    QSpinBox* Level(int slot) const {
        return w->Main<QSpinBox>(QByteArray("txtrlevel" + QByteArray::number(slot)).constData());
    }
    QString OffsetShown() const { return w->frmMain->StatusPanel(1)->text(); }

    // Brings the tab at index 1 to the front, so that clicks and keys reach controls that are on
    // show.
    void Open(const std::vector<std::uint8_t>& rom) {
        OpenRom(*w, *dir, rom);
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
    }

private slots:
    void everyBattleShowsItsOffsetAndParty_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("caseNumber");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        // One row for each battle of each version. A case number of 0 stands for a battle without
        // cases, for which the test clicks no case button.
        for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow})
            for (const expected::TBattleRow& row : expected::Battles(version))
                QTest::addRow("%s location %d case %d",
                              version == TGameVersion::Red    ? "Red"
                              : version == TGameVersion::Blue ? "Blue"
                                                              : "Yellow",
                              row.location, row.caseNumber)
                    << version << row.location << row.caseNumber << int(row.offset) << row.size;
    }

    void everyBattleShowsItsOffsetAndParty() {
        QFETCH(TGameVersion, version);
        QFETCH(int, location);
        QFETCH(int, caseNumber);
        QFETCH(int, offset);
        QFETCH(int, size);
        auto rom = fixtures::BuildRom(version);
        Open(rom);
        ClickLocation(*w, location);
        if (caseNumber != 0)
            ClickCase(*w, caseNumber);

        // Upper-case hex digits, no leading zeros.
        QCOMPARE(OffsetShown(),
                 QStringLiteral("Battle Data Offset: $") + QString::number(offset, 16).toUpper());
        for (int slot = 1; slot <= 6; ++slot) {
            const bool member = slot <= size;
            QVERIFY2(Level(slot)->isEnabled() == member, qPrintable(QString::number(slot)));
            if (member) {
                // Level and species share a pair of bytes: for slot 3 the level is at offset + 4
                // and the species at offset + 5.
                const auto at = static_cast<std::size_t>(offset + 2 * (slot - 1));
                // The box shows at most 100, whatever the byte holds.
                QCOMPARE(Level(slot)->value(), qMin<int>(rom[at], 100));
                // The ROM holds the game's index byte, while the list goes by species number,
                // hence the conversion. value() throws if the byte stands for no species, so the
                // fixture's parties must hold real ones.
                QCOMPARE(Species(slot)->currentIndex(), IndexToSpecies(rom[at + 1]).value());
                QVERIFY(Species(slot)->isEnabled());
            } else {
                // A slot beyond the party must be emptied as well as disabled, or it would still
                // show a member of another battle.
                QCOMPARE(Level(slot)->value(), 0);
                QCOMPARE(Species(slot)->currentIndex(), -1);
                QVERIFY(!Species(slot)->isEnabled());
            }
        }
        // Red and Blue show the case buttons for every battle, Yellow just where the battle has
        // cases. isHidden() tells what was set on the button itself, whereas isVisible() would
        // also depend on its parents.
        const bool casesShown = version != TGameVersion::Yellow || caseNumber != 0;
        for (const char* button : {"btnstart1", "btnstart2", "btnstart3"})
            QCOMPARE(!w->Main<QRadioButton>(button)->isHidden(), casesShown);
    }

    void eachUserActionRunsTheLocationHandlerOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("runs");
        // The digit at the end of the action is the location to click. Clicking the row already
        // selected still counts as a run, but arrow up on the first row moves nothing and so runs
        // nothing.
        QTest::newRow("click on another location") << "click 1" << 1;
        QTest::newRow("click on the location selected") << "click 0" << 1;
        QTest::newRow("arrow down") << "key down" << 1;
        QTest::newRow("arrow up on the first location") << "key up" << 0;
    }

    void eachUserActionRunsTheLocationHandlerOnce() {
        QFETCH(QString, action);
        QFETCH(int, runs);
        Open(fixtures::BuildRom(TGameVersion::Red));
        auto* list = w->Main<QListWidget>("lstLocation");
        // Each run sets member 1's level to 0, then to what the party holds (never 0 here).
        QSignalSpy levelSet(Level(1), &QSpinBox::valueChanged);
        if (action.startsWith(QStringLiteral("click")))
            ClickLocation(*w, action.back().digitValue());
        else
            QTest::keyClick(list, action == QStringLiteral("key down") ? Qt::Key_Down : Qt::Key_Up);
        // Each run changes the value twice, so one run gives 2 signals and none gives 0.
        QCOMPARE(levelSet.count(), 2 * runs);
    }

    void aChangeOfCaseRunsForBothButtons() {
        Open(fixtures::BuildRom(TGameVersion::Red));
        ClickLocation(*w, 1);
        // The spy is made after the location is clicked, so that the runs of that click are not
        // counted.
        QSignalSpy levelSet(Level(1), &QSpinBox::valueChanged);
        ClickCase(*w, 2);
        // The button turned off and the one turned on each run it, and both load case 2.
        QCOMPARE(levelSet.count(), 4);
        QCOMPARE(OffsetShown(), QStringLiteral("Battle Data Offset: $3A20A"));
    }

    void yellowShowsTheCaseButtonsOnlyWhereABattleHasCases() {
        Open(fixtures::BuildRom(TGameVersion::Yellow));
        // Case 3 is chosen first, then a battle without cases hides the buttons. On the way back
        // the choice must still stand, in the button and in the offset alike.
        ClickLocation(*w, 3);
        ClickCase(*w, 3);
        ClickLocation(*w, 2);
        QVERIFY(w->Main<QRadioButton>("btnstart3")->isHidden());
        QCOMPARE(OffsetShown(), QStringLiteral("Battle Data Offset: $3A49A"));
        ClickLocation(*w, 3);
        QVERIFY(!w->Main<QRadioButton>("btnstart3")->isHidden());
        QVERIFY(w->Main<QRadioButton>("btnstart3")->isChecked());
        QCOMPARE(OffsetShown(), QStringLiteral("Battle Data Offset: $3A4BC"));
    }

    void aSmallerPartyClearsTheSlotsItDoesNotUse() {
        auto rom = fixtures::BuildRom(TGameVersion::Red);
        Open(rom);
        // Starts from a late battle, so that slots 3 to 6 may hold values which the party of two
        // at location 0 must clear.
        ClickLocation(*w, 6);
        ClickLocation(*w, 0);
        for (int slot = 3; slot <= 6; ++slot) {
            QCOMPARE(Species(slot)->currentIndex(), -1);
            QCOMPARE(Level(slot)->value(), 0);
            QVERIFY(!Species(slot)->isEnabled() && !Level(slot)->isEnabled());
        }
        // Growing again must enable and refill slots 3 and 4 and leave the rest off. Slot 3's
        // species, for example, is read from 0x3A200 + 4 + 1 = 0x3A205.
        ClickLocation(*w, 1);
        for (int slot = 3; slot <= 4; ++slot) {
            QVERIFY(Species(slot)->isEnabled() && Level(slot)->isEnabled());
            const auto at = static_cast<std::size_t>(0x3A200 + 2 * (slot - 1));
            QCOMPARE(Species(slot)->currentIndex(), IndexToSpecies(rom[at + 1]).value());
        }
        QVERIFY(!Species(5)->isEnabled() && !Level(6)->isEnabled());
    }

    void editsAreKeptOnAChangeOfBattle() {
        Open(fixtures::BuildRom(TGameVersion::Blue));
        ClickLocation(*w, 2);
        const int level = Level(2)->value();
        const int species = Species(2)->currentIndex();
        Level(2)->setValue(level + 1);
        PickSpecies(Species(2), species + 1);
        ClickLocation(*w, 3);
        // Location 3 must show its own level, not the one just typed at location 2. The byte is at
        // the party's start plus 2, where member 2 begins.
        QCOMPARE(Level(2)->value(), int(w->frmMain->Image()->Bytes()[0x3A420 + 2]));
        ClickLocation(*w, 2);
        QCOMPARE(Level(2)->value(), level + 1);
        QCOMPARE(Species(2)->currentIndex(), species + 1);

        // A change of case keeps them as well, in each case apart.
        ClickCase(*w, 2);
        QCOMPARE(Level(2)->value(), int(w->frmMain->Image()->Bytes()[0x3A40C + 2]));
        // Seven rather than one above the first level, so that a mix-up of the two cases would
        // show in the checks below.
        Level(2)->setValue(level + 7);
        ClickCase(*w, 1);
        QCOMPARE(Level(2)->value(), level + 1);
        ClickCase(*w, 2);
        QCOMPARE(Level(2)->value(), level + 7);
        QVERIFY(w->frmMain->isWindowModified());
    }

    // A species byte of no species shows the species left from the party before, as the list
    // cannot show it; leaving the battle, or saving it, must not write that species there.
    void aByteOfNoSpeciesStaysUnlessASpeciesIsPicked() {
        // The first byte value that stands for no species is looked up rather than written out, so
        // the test follows the species table.
        auto rom = fixtures::BuildRom(TGameVersion::Red);
        const std::size_t member2 = 0x3A200 + 3; // Cerulean City, case 1, member 2's species
        for (int byte = 0; byte < 256; ++byte)
            if (!IndexToSpecies(static_cast<std::uint8_t>(byte))) {
                rom[member2] = static_cast<std::uint8_t>(byte);
                break;
            }
        const QString path = OpenRom(*w, *dir, rom);
        ClickLocation(*w, 1);
        // 0x3A1EE is the party at location 0, the battle on show before the click. Its second
        // species is the one left standing in the list.
        QCOMPARE(Species(2)->currentIndex(), IndexToSpecies(rom[0x3A1EE + 3]).value());
        ClickLocation(*w, 2);
        // Loading and leaving the battle without a pick must not count as an edit.
        QVERIFY(!w->frmMain->isWindowModified());
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(path.toStdString())[member2], rom[member2]);

        // Picked by the user, it is the party's own.
        ClickLocation(*w, 1);
        // The same slot and byte, now with a real pick: this time the species must replace the
        // byte, written as its index and not as its species number.
        PickSpecies(Species(2), SpeciesNamed("Mew"));
        ClickLocation(*w, 2);
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(path.toStdString())[member2],
                 SpeciesToIndex(SpeciesNamed("Mew")));
    }

    void aLevelAboveHundredShowsAsHundred() {
        auto rom = fixtures::BuildRom(TGameVersion::Red);
        // Member 2 starts 2 bytes into the party, level first. 150 is above what the box can show,
        // so the cap that the party test allows for is put to use here.
        rom[0x3A200 + 2] = 150; // Cerulean City, case 1, member 2's level
        Open(rom);
        ClickLocation(*w, 1);
        QCOMPARE(Level(2)->value(), 100);
    }
};

QTEST_MAIN(RivalBattlesTest)
#include "RivalBattlesTest.moc"
