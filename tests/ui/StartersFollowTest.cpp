// SPDX-License-Identifier: GPL-3.0-or-later
// The Starter tab's starter level and the Edit menu: the rival follows the starters shown,
// Oak's lab follows them on Save unless turned off (and the choice outlives the window), the
// game follows Yellow's partner likewise, and Yellow says when its follower could evolve away,
// when the player has yet to own one, and what it walks as.

#include "WindowHarness.h"

#include "core/ApplyEdits.h"
#include "model/RivalBattles.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

using TBytes = std::vector<std::uint8_t>;

void PickStarters(TWindows& w, const char* a, const char* b, const char* c) {
    PickSpecies(w.Main<QComboBox>("cmbStart1"), SpeciesNamed(a));
    PickSpecies(w.Main<QComboBox>("cmbStart2"), SpeciesNamed(b));
    PickSpecies(w.Main<QComboBox>("cmbStart3"), SpeciesNamed(c));
}

std::vector<TLabStatus> LabStatuses(const TBytes& rom) {
    std::vector<TLabStatus> statuses;
    for (const TLabRegionState& region : ReadStarterLab(TRomImage(rom), TGameVersion::Red))
        statuses.push_back(region.status);
    return statuses;
}

std::vector<TPartnerStatus> PartnerStatuses(const TBytes& rom) {
    std::vector<TPartnerStatus> statuses;
    for (const TPartnerPartState& part : ReadYellowPartner(TRomImage(rom), TGameVersion::Yellow))
        statuses.push_back(part.status);
    return statuses;
}

} // namespace

class StartersFollowTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void theStarterLevelIsShownAndSaved() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        auto* level = w->Main<QSpinBox>("txtstartlevel");
        QCOMPARE(level->value(), 5);
        QVERIFY(level->isVisible() || !w->frmMain->isVisible());
        level->setValue(42);
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(path.toStdString())[0x1D203], std::uint8_t(42));
    }

    // The same file as gauntry-cli's "rivalFollowsStarters" with the same starters, and
    // nothing on disk until the user saves.
    void theRivalFollowsTheStartersShownAndSaveWritesWhatApplyWould() {
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original);
        PickStarters(*w, "Mew", "Eevee", "Snorlax");
        w->Main<QAction>("mnuRivalFollows")->trigger();

        QCOMPARE(w->Main<QComboBox>("cmbRStart1")->currentText(), QStringLiteral("Eevee"));
        QCOMPARE(w->Main<QComboBox>("cmbRStart2")->currentText(), QStringLiteral("Snorlax"));
        QCOMPARE(w->Main<QComboBox>("cmbRStart3")->currentText(), QStringLiteral("Mew"));
        ClickLocation(*w, 4); // Silph Co., case 1
        QCOMPARE(w->Main<QComboBox>("cmbRival5")->currentText(), QStringLiteral("Jolteon"));
        QCOMPARE(fixtures::ReadFile(path.toStdString()), original);
        QVERIFY(w->frmMain->isWindowModified());

        w->frmMain->mnuSaveClick();
        TEditSet edits;
        edits.starters = {SpeciesNamed("Mew"), SpeciesNamed("Eevee"), SpeciesNamed("Snorlax")};
        edits.rivalFollowsStarters = true;
        const TAppliedEdits applied = ApplyEdits(TRomImage(original), TGameVersion::Red, edits);
        QCOMPARE(fixtures::ReadFile(path.toStdString()), applied.image.Bytes());
    }

    // Starters the user picks stand even where the rival then holds one line twice: the first
    // status panel names the first such party (whole in its tooltip) and keeps its width, Undo
    // gives the panel back its words, Redo names the party again, and picking a battle puts its
    // offset in the note's place.
    void aPartyWithOneLineTwiceIsNamedInTheStatusBar() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        QLabel* panel = w->frmMain->StatusPanel(1);
        const QString before = panel->text();
        const int width = panel->width();
        PickStarters(*w, "Pidgey", "Squirtle", "Bulbasaur");
        auto* undo = w->Main<QAction>("mnuUndo");
        w->Main<QAction>("mnuRivalFollows")->trigger();

        const QString note = QStringLiteral("Route 22 (1), case 3: the rival holds two Pidgey");
        const auto noteShown = [&] {
            const QString text = panel->text();
            // Cut short with an ellipsis where the panel is too narrow for it.
            return (text == note ||
                    (text.endsWith(QChar(0x2026)) && note.startsWith(text.chopped(1)))) &&
                   panel->toolTip() == note && panel->accessibleDescription() == note;
        };
        QVERIFY2(noteShown(), qPrintable(panel->text() + QStringLiteral(" / ") + panel->toolTip()));
        QCOMPARE(panel->width(), width);
        QCOMPARE(undo->text(), QStringLiteral("&Undo The Rival Follows the Starters"));

        undo->trigger();
        QCOMPARE(panel->text(), before);
        QCOMPARE(panel->toolTip(), QString());
        w->Main<QAction>("mnuRedo")->trigger();
        QVERIFY(noteShown());
        ShowBattle(*w, 0, 3);
        QCOMPARE(w->Main<QComboBox>("cmbRival2")->currentText(), QStringLiteral("Pidgey"));
        QVERIFY(panel->text().startsWith(QStringLiteral("Battle Data Offset: $")));
        QCOMPARE(panel->toolTip(), QString());

        // Run again, it changes nothing and names the party again.
        w->Main<QAction>("mnuRivalFollows")->trigger();
        QVERIFY(noteShown());
    }

    void evolutionDataThatCannotBeTrustedIsRefusedAndChangesNothing() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        const std::size_t pointer = 0x3B05C + 2 * (SpeciesToIndex(SpeciesNamed("Eevee")) - 1);
        rom[pointer] = 0x34;
        rom[pointer + 1] = 0x12; // 0x1234, outside bank 0x0E
        OpenRom(*w, *dir, rom);
        PickStarters(*w, "Mew", "Eevee", "Snorlax");
        const QStringList before = Snapshot(*w);
        w->Main<QAction>("mnuRivalFollows")->trigger();
        const auto warnings = w->dialogs.Shown(TShownMessage::Kind::Warning);
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY2(
            warnings[0].text.startsWith(QStringLiteral("The rival cannot follow the starters: ")) &&
                warnings[0].text.contains(QStringLiteral("Eevee")),
            qPrintable(warnings[0].text));
        QCOMPARE(Snapshot(*w), before);
    }

    // Save brings Oak's lab along, unless the Edit menu says not to; the choice is kept.
    void oaksLabFollowsOnSaveUnlessTurnedOffAndTheChoiceIsKept() {
        const TBytes original = fixtures::BuildRom(TGameVersion::Red);
        QSettings settings(PathText(*dir / "settings.ini"), QSettings::IniFormat);
        w->frmMain->SetSettings(settings);
        QVERIFY(w->Main<QAction>("mnuLabFollows")->isChecked());
        const QString path = OpenRom(*w, *dir, original);
        PickStarters(*w, "Mew", "Eevee", "Snorlax");
        w->Main<QAction>("mnuLabFollows")->trigger(); // off
        w->frmMain->mnuSaveClick();
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        QVERIFY(LabStatuses(saved) == std::vector<TLabStatus>(3, TLabStatus::Release));

        // A new window on the same settings starts with the lab off; turned on, Save writes it.
        w = std::make_unique<TWindows>();
        w->frmMain->SetSettings(settings);
        QVERIFY(!w->Main<QAction>("mnuLabFollows")->isChecked());
        OpenRom(*w, *dir, saved);
        w->Main<QAction>("mnuLabFollows")->trigger(); // on
        QVERIFY(w->frmMain->isWindowModified());      // Save would now change the file
        w->frmMain->mnuSaveClick();
        QVERIFY(LabStatuses(fixtures::ReadFile(path.toStdString())) ==
                std::vector<TLabStatus>(3, TLabStatus::FollowsStarters));
    }

    // A lab region another hack changed stays as it was; the confirmation says so.
    void theConfirmationNamesARegionLeftAlone() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Red);
        rom[0x94E06] = 0x01;
        const QString path = OpenRom(*w, *dir, rom);
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        w->frmMain->mnuSaveClick();
        const auto informed = w->dialogs.Shown(TShownMessage::Kind::Information);
        QCOMPARE(informed.size(), std::size_t(1));
        QVERIFY2(informed[0].text.startsWith(
                     QStringLiteral("Starter and Rival data saved successfully!\n\n")) &&
                     informed[0].text.contains(
                         QStringLiteral("Oak's question texts were left as they are")),
                 qPrintable(informed[0].text));
        QCOMPARE(fixtures::ReadFile(path.toStdString())[0x94E06], std::uint8_t(0x01));
    }

    void yellowSaysWhenTheFollowerCouldEvolveAway_data() {
        QTest::addColumn<QString>("hero");
        QTest::addColumn<QString>("following");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("note"); // empty for none
        const QString evolves =
            QStringLiteral(" can evolve: once it does, it no longer follows the hero.");
        QTest::newRow("Pikachu, kept from its stone") << "Pikachu"
                                                      << "Pikachu" << true << QString();
        QTest::newRow("Charmander evolves by level")
            << "Charmander"
            << "Charmander" << true << QStringLiteral("Charmander") + evolves;
        QTest::newRow("Eevee's stone, refused to the partner") << "Eevee"
                                                               << "Eevee" << true << QString();
        QTest::newRow("Eevee evolves by stone")
            << "Eevee"
            << "Eevee" << false << QStringLiteral("Eevee") + evolves;
        QTest::newRow("Mew never evolves") << "Mew"
                                           << "Mew" << true << QString();
        QTest::newRow("another follower")
            << "Charmander"
            << "Pikachu" << true
            << QStringLiteral("Pikachu is not the hero's starter: nothing follows until the "
                              "player owns one, and every Pikachu the player catches then counts "
                              "as the partner.");
    }

    void yellowSaysWhenTheFollowerCouldEvolveAway() {
        QFETCH(QString, hero);
        QFETCH(QString, following);
        QFETCH(bool, partner);
        QFETCH(QString, note);
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        if (!partner)
            w->Main<QAction>("mnuPartnerFollows")->trigger();
        PickSpecies(w->Main<QComboBox>("cmbystart"), SpeciesNamed(hero.toUtf8().constData()));
        PickSpecies(w->Main<QComboBox>("cmbfollow"), SpeciesNamed(following.toUtf8().constData()));
        auto* label = w->Main<QLabel>("Label21");
        QCOMPARE(!label->isHidden(), !note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(label->accessibleDescription(), note);
            QCOMPARE(label->toolTip(), note);
        }
    }

    // The game follows the partner on Save, as gauntry-cli apply does, unless the Edit menu
    // says not to, which only Yellow offers; the choice is kept, and the note under the
    // Following Pokémon says what it walks as.
    void theGameFollowsThePartnerUnlessTurnedOffAndTheChoiceIsKept() {
        auto* item = w->Main<QAction>("mnuPartnerFollows");
        auto* look = w->Main<QLabel>("Label1");
        QVERIFY(item->isCheckable() && item->isChecked() && !item->isEnabled());
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        QVERIFY(!item->isEnabled());

        QSettings settings(PathText(*dir / "settings.ini"), QSettings::IniFormat);
        w->frmMain->SetSettings(settings);
        const TBytes original = fixtures::BuildRom(TGameVersion::Yellow);
        const QString path = OpenRom(*w, *dir, original);
        QVERIFY(item->isEnabled());
        QCOMPARE(look->text(), QStringLiteral("Walks as Pikachu"));
        PickSpecies(w->Main<QComboBox>("cmbfollow"), SpeciesNamed("Bulbasaur"));
        QCOMPARE(look->text(), QStringLiteral("Walks as Bulbasaur"));
        item->trigger(); // off
        QCOMPARE(look->text(), QStringLiteral("Drawn as Pikachu"));
        w->frmMain->mnuSaveClick();
        TBytes expected = original;
        expected[0xFCDC9] =
            static_cast<std::uint8_t>(SpeciesToIndex(SpeciesNamed("Bulbasaur")) + 1);
        QCOMPARE(fixtures::ReadFile(path.toStdString()), expected);

        // A new window on the same settings starts with it off; turned on, Save writes what
        // apply writes for the same edits.
        w = std::make_unique<TWindows>();
        w->frmMain->SetSettings(settings);
        QVERIFY(!w->Main<QAction>("mnuPartnerFollows")->isChecked());
        OpenRom(*w, *dir, original);
        PickSpecies(w->Main<QComboBox>("cmbfollow"), SpeciesNamed("Bulbasaur"));
        w->Main<QAction>("mnuPartnerFollows")->trigger(); // on
        QCOMPARE(w->Main<QLabel>("Label1")->text(), QStringLiteral("Walks as Bulbasaur"));
        w->frmMain->mnuSaveClick();
        TEditSet edits;
        edits.following = SpeciesNamed("Bulbasaur");
        const TAppliedEdits applied = ApplyEdits(TRomImage(original), TGameVersion::Yellow, edits);
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        QCOMPARE(saved, applied.image.Bytes());
        QVERIFY(PartnerStatuses(saved) != PartnerStatuses(original));

        // Pikachu again: the release, byte for byte.
        PickSpecies(w->Main<QComboBox>("cmbfollow"), SpeciesNamed("Pikachu"));
        w->frmMain->mnuSaveClick();
        QCOMPARE(fixtures::ReadFile(path.toStdString()), original);
    }

    // A part another hack changed stays as it was; the confirmation says so, and the rest is
    // written.
    void theConfirmationNamesAPartnerPartLeftAlone() {
        TBytes rom = fixtures::BuildRom(TGameVersion::Yellow);
        rom[0xFF300] = 0x01; // another hack's bytes in bank 0x3F's free space
        const QString path = OpenRom(*w, *dir, rom);
        PickSpecies(w->Main<QComboBox>("cmbfollow"), SpeciesNamed("Bulbasaur"));
        QCOMPARE(w->Main<QLabel>("Label1")->text(), QStringLiteral("Drawn as Pikachu"));
        w->frmMain->mnuSaveClick();
        const auto informed = w->dialogs.Shown(TShownMessage::Kind::Information);
        QCOMPARE(informed.size(), std::size_t(1));
        QCOMPARE(informed[0].text,
                 QStringLiteral("Starter and Rival Data saved successfully!\n\nThe follower's "
                                "sprite was left as it is: bank 0x3F's free space at 0xFF300 "
                                "holds bytes this editor did not write."));
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        QCOMPARE(saved[0xFF300], std::uint8_t(0x01));
        QCOMPARE(saved[0xFCE29], SpeciesToIndex(SpeciesNamed("Bulbasaur")));
    }
};

QTEST_MAIN(StartersFollowTest)
#include "StartersFollowTest.moc"
