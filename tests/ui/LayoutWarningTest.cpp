// SPDX-License-Identifier: GPL-3.0-or-later
// A ROM not laid out like the English game: the warning on Open, and Save's question. Two
// equal PokéBalls: Save's question. Known releases and edited files open and save unasked.

#include "WindowHarness.h"

#include "fixtures/LayoutFixture.h"
#include "model/LayoutCheck.h"
#include "model/Species.h"

#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The whole question, so that startsWith() in the save test compares every word of it.
const QString EqualStarters = QStringLiteral(
    "PokéBalls 1 and 3 both hold Charmander: the rival's teams will not follow the player's "
    "choice. Save anyway?");

// Builds the full text of the warning. Each arg() fills the lowest numbered marker left, so the
// order is game, differing, checked: one changed place gives "(1 of" followed by the number
// checked. The name is converted from UTF-8 because of its accent.
QString LayoutWarning(const char* game, int differing, int checked) {
    return QStringLiteral("This ROM does not have the layout of the English %1 (%2 of %3 checked "
                          "places differ). It may be a translation or a modified game; saving "
                          "could damage it.")
        .arg(QString::fromUtf8(game))
        .arg(differing)
        .arg(checked);
}

// How many places the layout check compares for a version, read from the model so that the
// expected texts follow if that list changes.
int Checked(TGameVersion version) {
    return int(FramingBytes(version).size());
}

} // namespace

// Two separate tests meet in Save: the layout of the file as opened, and the species chosen in the
// three PokéBalls. Open reports on the first alone and goes on; Save asks about each that applies
// and stops at a No. The data rows name the kind of ROM, and the test bodies turn that into bytes.
class LayoutWarningTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void opensWithAWarningOnlyWhenTheLayoutIsUnknown_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<QString>("warning"); // empty: no box at all
        QTest::newRow("Red release") << "release" << TGameVersion::Red << QString();
        QTest::newRow("Yellow release") << "release" << TGameVersion::Yellow << QString();
        QTest::newRow("Blue, edited") << "edited" << TGameVersion::Blue << QString();
        QTest::newRow("Red, one party's frame changed")
            << "frame" << TGameVersion::Red
            << LayoutWarning("Pokémon Red", 1, Checked(TGameVersion::Red));
        QTest::newRow("Yellow, one party's frame changed")
            << "frame" << TGameVersion::Yellow
            << LayoutWarning("Pokémon Yellow", 1, Checked(TGameVersion::Yellow));
        // How many places differ after the shift depends on the built ROM, so the numbers come
        // from the model's own check. The row proves that the window shows them, not that they are
        // right.
        const TLayoutReport shifted = CheckLayout(
            TRomImage(fixtures::BuildShiftedRom(TGameVersion::Blue)), TGameVersion::Blue);
        QTest::newRow("Blue, trainer data moved as a translation would")
            << "shifted" << TGameVersion::Blue
            << LayoutWarning("Pokémon Blue", shifted.differing, shifted.checked);
    }

    void opensWithAWarningOnlyWhenTheLayoutIsUnknown() {
        QFETCH(QString, kind);
        QFETCH(TGameVersion, version);
        QFETCH(QString, warning);
        TBytes rom = fixtures::BuildRom(version);
        // The table is made from this very ROM, before it is opened, so the file is recognised as
        // a known release.
        if (kind == QStringLiteral("release"))
            w->frmMain->SetKnownReleases(fixtures::ReleaseTableFor(rom, version));
        // No release table is set here. The byte changed is a species inside a party and not one
        // that frames it, so the layout still matches.
        if (kind == QStringLiteral("edited"))
            rom[0x3A1F4 + 1] = SpeciesToIndex(SpeciesNamed("Mew")); // a rival's species
        if (kind == QStringLiteral("frame")) {
            // The 0xFF before Route 22 (1)'s party, case 1.
            const std::int32_t party = version == TGameVersion::Yellow ? 0x3A28D : 0x3A1EE;
            // The byte just before the party: for Red 0x3A1EE - 1 = 0x3A1ED. A single framing byte
            // changed gives the "1 of" in the expected warning.
            rom[static_cast<std::size_t>(party - 1)] = 0x00;
        }
        if (kind == QStringLiteral("shifted"))
            rom = fixtures::BuildShiftedRom(version);

        QStringList whenWarned;
        // Runs while the warning is up, so it records what the user sees behind the box. It is set
        // before the file is opened, since the warning appears during that call.
        w->dialogs.whileWarned = [&] { whenWarned = Snapshot(*w); };
        OpenRom(*w, *dir, rom);

        // For a recognised layout the proof is that no box of any kind was shown, and there is
        // nothing further to compare.
        if (warning.isEmpty()) {
            QVERIFY(w->dialogs.shown.empty());
            return;
        }
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Warning);
        QCOMPARE(w->dialogs.shown[0].text, warning);
        // The file is open all the same, and the tabs were filled before the warning.
        QCOMPARE(whenWarned, Snapshot(*w));
        QVERIFY(w->Main<QTabWidget>("PageControl1")->isEnabled());
        QVERIFY(w->frmMain->Image());
    }

    // answers are given in the order the questions come: layout first, then equal starters. With
    // Yes then No both are asked and nothing is written, so one Yes does not cover the other
    // question.
    void saveAsksFirstAndWritesNothingOnNo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("questions"); // the start of each question asked
        QTest::addColumn<bool>("written");
        // Only the opening words, because the full text holds counts that this test does not
        // depend on.
        const QString layout = QStringLiteral("This ROM does not have the layout");
        QTest::newRow("unknown layout, No")
            << "shifted" << QList<bool>{false} << QStringList{layout} << false;
        QTest::newRow("unknown layout, Yes")
            << "shifted" << QList<bool>{true} << QStringList{layout} << true;
        QTest::newRow("equal starters, No")
            << "equal" << QList<bool>{false} << QStringList{EqualStarters} << false;
        QTest::newRow("equal starters, Yes")
            << "equal" << QList<bool>{true} << QStringList{EqualStarters} << true;
        QTest::newRow("both, Yes then No") << "shifted equal" << QList<bool>{true, false}
                                           << QStringList{layout, EqualStarters} << false;
        QTest::newRow("both, Yes twice") << "shifted equal" << QList<bool>{true, true}
                                         << QStringList{layout, EqualStarters} << true;
        QTest::newRow("distinct starters, English layout")
            << "" << QList<bool>{} << QStringList{} << true;
    }

    void saveAsksFirstAndWritesNothingOnNo() {
        QFETCH(QString, kind);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, written);
        // kind is searched for words, so "shifted equal" switches on both conditions and an empty
        // kind neither.
        const TBytes original = kind.contains(QStringLiteral("shifted"))
                                    ? fixtures::BuildShiftedRom(TGameVersion::Red)
                                    : fixtures::BuildRom(TGameVersion::Red);
        const QString path = OpenRom(*w, *dir, original);
        // Opening the shifted ROM has already shown a warning. Dropping it leaves the boxes of the
        // save alone.
        w->dialogs.shown.clear();
        // PokéBall 3 takes PokéBall 1's Charmander, or else a Pokémon of its own.
        const char* pick = kind.contains(QStringLiteral("equal")) ? "Charmander" : "Oddish";
        PickSpecies(w->Main<QComboBox>("cmbStart3"), SpeciesNamed(pick));
        // One answer for each question expected; they have to be queued before the save asks.
        for (bool yes : answers)
            w->dialogs.answers.push_back(yes);

        w->frmMain->mnuSaveClick();

        const auto asked = w->dialogs.Shown(TShownMessage::Kind::Question);
        // Compared before the loop reads asked by the same index, so a missing question fails here
        // and not past the end of the list.
        QCOMPARE(int(asked.size()), questions.size());
        for (int i = 0; i < questions.size(); ++i) {
            QVERIFY2(asked[std::size_t(i)].text.startsWith(questions[i]),
                     qPrintable(asked[std::size_t(i)].text));
            QVERIFY(asked[std::size_t(i)].text.endsWith(QStringLiteral("Save anyway?")));
        }
        const TBytes saved = fixtures::ReadFile(path.toStdString());
        // Save reports success in an information box, so its absence has to go together with an
        // unchanged file.
        const bool confirmed = !w->dialogs.Shown(TShownMessage::Kind::Information).empty();
        QCOMPARE(confirmed, written);
        if (written) {
            // The byte at 0x1D130 must hold the new pick as the game's index number, which
            // SpeciesToIndex gives and which is not the position in the list. The casts to int
            // make a failure print numbers.
            QCOMPARE(int(saved[0x1D130]), int(SpeciesToIndex(SpeciesNamed(pick))));
        } else {
            QCOMPARE(saved, original); // byte for byte
            // Refusing also leaves the image in memory as opened. The edits live in the controls
            // until a save is confirmed.
            QCOMPARE(w->frmMain->Image()->Bytes(), original);
            // The edit is still there for the user to change.
            QCOMPARE(w->Main<QComboBox>("cmbStart3")->currentText(), QString::fromUtf8(pick));
        }
    }

    // The rule about equal starters belongs to Red and Blue. Yellow keeps those combos under its
    // panel, and what they hold must not raise a question.
    void yellowHasNoPokeBallsToCompare() {
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow));
        // The Red and Blue controls, covered, may hold anything; Yellow does not use them.
        PickSpecies(w->Main<QComboBox>("cmbStart2"), SpeciesNamed("Charmander"));
        w->frmMain->mnuSaveClick();
        QVERIFY(w->dialogs.Shown(TShownMessage::Kind::Question).empty());
        // One information box shows that the save did go through, so the lack of a question is not
        // due to a save that never ran.
        QCOMPARE(w->dialogs.Shown(TShownMessage::Kind::Information).size(), std::size_t(1));
    }
};

// The program's main(), with an application object for the windows.
QTEST_MAIN(LayoutWarningTest)
#include "LayoutWarningTest.moc"
