// SPDX-License-Identifier: GPL-3.0-or-later
// Edit, Randomize...: the draw applied to what the window shows as one step, put back whole by
// Undo (the Rival Battles tab included) and made again by Redo; Save writes what the core's
// draw writes and names it, as the status bar does; a refused draw changes nothing.

#include "WindowHarness.h"

#include "core/Randomize.h"
#include "fixtures/EvolutionFixture.h"
#include "model/RivalBattles.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

using TBytes = std::vector<std::uint8_t>;

} // namespace

class RandomizeTest : public TWindowTestCase {
    Q_OBJECT

private:
    QAction* Randomize() const { return w->Main<QAction>("mnuRandomize"); }
    QAction* Undo() const { return w->Main<QAction>("mnuUndo"); }
    QAction* Redo() const { return w->Main<QAction>("mnuRedo"); }
    QLabel* Panel() const { return w->frmMain->StatusPanel(1); }

private slots:
    void theDrawIsOneStepThatUndoPutsBackWhole_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("percent");
        QTest::newRow("Red, three-stage, +20%")
            << TGameVersion::Red << int(TStarterRule::ThreeStage) << 20;
        QTest::newRow("Blue, basic, -30%") << TGameVersion::Blue << int(TStarterRule::Basic) << -30;
        QTest::newRow("Yellow, any, +50%") << TGameVersion::Yellow << int(TStarterRule::Any) << 50;
    }

    void theDrawIsOneStepThatUndoPutsBackWhole() {
        QFETCH(TGameVersion, version);
        QFETCH(int, rule);
        QFETCH(int, percent);
        const TBytes original = fixtures::BuildRom(version);
        const QString path = OpenRom(*w, *dir, original);
        ShowBattle(*w, 3, version == TGameVersion::Yellow ? 2 : 1); // Pokémon Tower
        const QStringList before = Snapshot(*w);
        const TRandomizeOptions options{77, static_cast<TStarterRule>(rule), percent};
        w->dialogs.draws.push_back(options);

        Randomize()->trigger();
        QCOMPARE(w->dialogs.drawsSuggested.size(), std::size_t(1));
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo Randomize"));
        QVERIFY(w->frmMain->isWindowModified());
        const QString summary = QString::fromStdString(DrawSummary(options));
        QCOMPARE(Panel()->toolTip(), summary);
        QVERIFY2(Panel()->text().startsWith(QStringLiteral("Seed 77, starters ")),
                 qPrintable(Panel()->text()));
        // The party on show at its new levels.
        const TRivalBattle tower =
            *FindRivalBattle(version, 3, version == TGameVersion::Yellow ? 2 : 1);
        const TRivalParty party = ReadRivalParty(TRomImage(original), tower);
        for (int k = 0; k < tower.size; ++k)
            QCOMPARE(MemberLevel(*w, k + 1)->value(),
                     ScaleLevel(party.members[static_cast<std::size_t>(k)].level, percent));
        if (version == TGameVersion::Yellow) {
            const QString hero = w->Main<QComboBox>("cmbystart")->currentText();
            QCOMPARE(w->Main<QComboBox>("cmbywild")->currentText(), hero);
            QCOMPARE(w->Main<QComboBox>("cmbfollow")->currentText(), hero);
            QCOMPARE(w->Main<QSpinBox>("txtyrstartlevel")->value(), ScaleLevel(5, percent));
        }
        const QStringList drawn = Snapshot(*w);

        Undo()->trigger();
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(!w->frmMain->isWindowModified());
        QCOMPARE(Panel()->toolTip(), QString());
        QCOMPARE(Redo()->text(), QStringLiteral("Re&do Randomize"));
        Redo()->trigger();
        QCOMPARE(Snapshot(*w), drawn);

        // Save writes what the core's draw writes, and names the draw.
        w->frmMain->mnuSaveClick();
        const TRandomized draw = gauntry::Randomize(TRomImage(original), version, options);
        QVERIFY(!draw.error);
        QCOMPARE(fixtures::ReadFile(path.toStdString()), draw.applied.image.Bytes());
        const auto informed = w->dialogs.Shown(TShownMessage::Kind::Information);
        QCOMPARE(informed.size(), std::size_t(1));
        QVERIFY2(informed[0].text.endsWith(QStringLiteral("\n\nRandomize: ") + summary),
                 qPrintable(informed[0].text));
        QCOMPARE(Panel()->toolTip(), summary);
    }

    // The party on show and the Starter tab as edited, not as last saved, are what is drawn
    // from; Undo gives them back as they were shown.
    void theDrawStartsFromWhatTheWindowShows() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        ShowBattle(*w, 2, 1); // SS Anne, case 1
        TypeLevel(MemberLevel(*w, 1), 50);
        PickSpecies(w->Main<QComboBox>("cmbRStart2"), SpeciesNamed("Mew"));
        w->dialogs.draws.push_back({5, TStarterRule::ThreeStage, 10});
        Randomize()->trigger();
        QCOMPARE(MemberLevel(*w, 1)->value(), ScaleLevel(50, 10));
        QVERIFY(w->Main<QComboBox>("cmbRStart2")->currentText() != QStringLiteral("Mew"));
        Undo()->trigger();
        QCOMPARE(MemberLevel(*w, 1)->value(), 50);
        QCOMPARE(w->Main<QComboBox>("cmbRStart2")->currentText(), QStringLiteral("Mew"));
        QCOMPARE(Undo()->text(), QStringLiteral("&Undo First Battle Case 2 Species"));
    }

    // The dialog offers a new seed with the rule and the change chosen last; cancelled, it
    // changes nothing.
    void theDialogOffersTheLastChoiceAndCancelChangesNothing() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        const QStringList before = Snapshot(*w);
        Randomize()->trigger(); // no answer: cancelled
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(!Undo()->isEnabled());
        QCOMPARE(w->dialogs.drawsSuggested.back().rule, TStarterRule::ThreeStage);
        QCOMPARE(w->dialogs.drawsSuggested.back().rivalLevels, 0);

        w->dialogs.draws.push_back({1, TStarterRule::Basic, -10});
        Randomize()->trigger();
        Randomize()->trigger(); // cancelled again
        const TRandomizeOptions offered = w->dialogs.drawsSuggested.back();
        QCOMPARE(offered.rule, TStarterRule::Basic);
        QCOMPARE(offered.rivalLevels, -10);
        QVERIFY(offered.seed != w->dialogs.drawsSuggested.front().seed);
    }

    void aRefusedDrawSaysWhyAndChangesNothing() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        for (const char* species : {"Wartortle", "Dragonair", "Kadabra"})
            fixtures::PutEvolutionRecord(rom, TGameVersion::Red, SpeciesNamed(species), {0x00});
        OpenRom(*w, *dir, rom);
        const QStringList before = Snapshot(*w);
        w->dialogs.draws.push_back({1, TStarterRule::ThreeStage, 20});
        Randomize()->trigger();
        const auto warnings = w->dialogs.Shown(TShownMessage::Kind::Warning);
        QCOMPARE(warnings.size(), std::size_t(1));
        QCOMPARE(warnings[0].text,
                 QStringLiteral("The rule \"three-stage\" leaves species of only 2 lines in this "
                                "ROM (Bulbasaur's and Charmander's), and Pokémon Red needs three "
                                "starters of different lines. Nothing was changed."));
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(!Undo()->isEnabled());
    }

    // The panel says what it said before the draw once the draw is undone, unless a battle's
    // offset took its place in between; a draw undone to an earlier one names that.
    void undoingADrawGivesThePanelBackItsWords() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        const QString copyright = Panel()->text();
        w->dialogs.draws = {{1, TStarterRule::Any, 0}, {2, TStarterRule::Any, 0}};
        Randomize()->trigger();
        Randomize()->trigger();
        QVERIFY(Panel()->text().startsWith(QStringLiteral("Seed 2,")));
        Undo()->trigger();
        QVERIFY(Panel()->text().startsWith(QStringLiteral("Seed 1,")));
        QCOMPARE(Panel()->toolTip(),
                 QStringLiteral("Seed 1, starters any, rival levels unchanged"));
        Undo()->trigger();
        QCOMPARE(Panel()->text(), copyright);

        Redo()->trigger();
        ShowBattle(*w, 1, 2);
        const QString offset = Panel()->text();
        QVERIFY(offset.startsWith(QStringLiteral("Battle Data Offset: $")));
        Undo()->trigger();
        QCOMPARE(Panel()->text(), offset);
        QCOMPARE(Panel()->toolTip(), QString());
    }

    void nothingIsDrawnWhileNoRomIsOpen() {
        QVERIFY(!Randomize()->isEnabled());
        w->frmMain->mnuRandomizeClick();
        QVERIFY(w->dialogs.drawsSuggested.empty());
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        QVERIFY(Randomize()->isEnabled());
        TBytes notAGame = fixtures::BuildRom(TGameVersion::Blue);
        notAGame[0x13C] = 'Q';
        OpenRom(*w, *dir, notAGame, "other.gb");
        QVERIFY(!Randomize()->isEnabled());
    }

    // With Edit, Oak's Lab Follows the Starters off, the draw leaves the lab as it was.
    void oaksLabFollowsTheDrawOnlyWhenTheEditMenuSaysSo() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        w->Main<QAction>("mnuLabFollows")->trigger(); // off
        w->dialogs.draws.push_back({3, TStarterRule::Any, 0});
        Randomize()->trigger();
        w->frmMain->mnuSaveClick();
        for (const TLabRegionState& region :
             ReadStarterLab(TRomImage(fixtures::ReadFile(path.toStdString())), TGameVersion::Red))
            QCOMPARE(region.status, TLabStatus::Release);
    }
};

QTEST_MAIN(RandomizeTest)
#include "RandomizeTest.moc"
