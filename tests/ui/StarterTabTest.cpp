// SPDX-License-Identifier: GPL-3.0-or-later
// The Starter tab: the read sites it shows, and a starter pick renaming its case button.

#include "WindowHarness.h"

#include "model/ExpectedSites.h"
#include "model/Species.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

// Builds ROM images in memory, opens them in the window and compares what the Starter tab's lists,
// levels and case buttons then show. The first test plants known bytes at the addresses the model
// expects to be read, so a control fed from another address shows the wrong value. The other two
// tell a user's pick from a load: both rename the case button, but just the pick widens it. The
// window `w` and the folder `dir` come from the base class.
class StarterTabTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void showsWhatTheReadSitesHold_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::newRow("Red") << TGameVersion::Red;
        QTest::newRow("Blue") << TGameVersion::Blue;
    }

    void showsWhatTheReadSitesHold() {
        QFETCH(TGameVersion, version);
        // Each starter is read at one site; the others are only written.
        auto rom = fixtures::BuildRom(version);
        const char* const starters[] = {"Mew", "Eevee", "Pikachu"};
        for (std::size_t i = 0; i < 3; ++i)
            rom[static_cast<std::size_t>(expected::Starters(version)[i].read)] =
                SpeciesToIndex(SpeciesNamed(starters[i]));
        const char* const rivals[] = {"Onix", "Abra", "Zubat"};
        // An ordinary level, one above the limit and zero: 7 and 0 must show unchanged, while 150
        // is held to 100.
        const int levels[] = {7, 150, 0};
        for (std::size_t i = 0; i < 3; ++i) {
            rom[static_cast<std::size_t>(expected::FirstBattle[i].first)] =
                static_cast<std::uint8_t>(levels[i]);
            rom[static_cast<std::size_t>(expected::FirstBattle[i].second)] =
                SpeciesToIndex(SpeciesNamed(rivals[i]));
        }
        OpenRom(*w, *dir, rom);

        // Arrays count from 0 and control names from 1, so `k` = 0 checks cmbStart1 and btnstart1.
        for (int k = 0; k < 3; ++k) {
            const QByteArray n = QByteArray::number(k + 1);
            QCOMPARE(w->Main<QComboBox>("cmbStart" + n)->currentText(),
                     QString::fromUtf8(starters[k]));
            QCOMPARE(w->Main<QRadioButton>("btnstart" + n)->text(), QString::fromUtf8(starters[k]));
            QCOMPARE(w->Main<QComboBox>("cmbRStart" + n)->currentText(),
                     QString::fromUtf8(rivals[k]));
            // A level above 100 shows as 100.
            QCOMPARE(w->Main<QSpinBox>("txtrstartlevel" + n)->value(), qMin(levels[k], 100));
        }
    }

    void pickingAStarterRenamesItsCaseButton_data() {
        QTest::addColumn<int>("ball");
        QTest::newRow("PokéBall 1") << 1;
        QTest::newRow("PokéBall 2") << 2;
        QTest::newRow("PokéBall 3") << 3;
    }

    void pickingAStarterRenamesItsCaseButton() {
        QFETCH(int, ball);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        const QByteArray n = QByteArray::number(ball);
        const QStringList before = Snapshot(*w);

        PickSpecies(w->Main<QComboBox>("cmbStart" + n), SpeciesNamed("Pikachu"));

        auto* button = w->Main<QRadioButton>("btnstart" + n);
        QCOMPARE(button->text(), QStringLiteral("Pikachu"));
        QCOMPARE(button->width(), 110);
        // Nothing else: the other buttons, the rival's party and the image are as they were.
        const QStringList after = Snapshot(*w);
        int changed = 0;
        // Snapshots are compared line by line at the same position, so a difference names the
        // control by how its line starts.
        for (int line = 0; line < before.size(); ++line)
            if (before[line] != after[line]) {
                ++changed;
                QVERIFY2(
                    after[line].startsWith(QStringLiteral("btnstart") + QString::number(ball)) ||
                        after[line].startsWith(QStringLiteral("cmbStart") + QString::number(ball)),
                    qPrintable(after[line]));
            }
        // One line for the list and one for the button; a count of 1 would mean the button did not
        // follow.
        QCOMPARE(changed, 2);
        // A pick stays in the controls: the image in memory still equals the untouched file on
        // disk.
        QCOMPARE(w->frmMain->Image()->Bytes(), fixtures::ReadFile(path.toStdString()));
    }

    void aSpeciesSetByLoadingRaisesNoChange() {
        // Loading copies the names onto the buttons without widening them.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        auto rom = fixtures::BuildRom(TGameVersion::Blue);
        // This byte feeds Blue's second PokéBall. Opening Red first means the load replaces a name
        // already on the button.
        rom[0x1D11F] = SpeciesToIndex(SpeciesNamed("Charizard"));
        OpenRom(*w, *dir, rom, "blue.gb");
        QCOMPARE(w->Main<QRadioButton>("btnstart2")->text(), QStringLiteral("Charizard"));
        // A user's pick would have left the width at 110, so 63 shows that the load did not pass
        // for one.
        QCOMPARE(w->Main<QRadioButton>("btnstart2")->width(), 63);
    }
};

QTEST_MAIN(StarterTabTest)
#include "StarterTabTest.moc"
