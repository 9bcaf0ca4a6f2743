// SPDX-License-Identifier: GPL-3.0-or-later
// The Randomize dialog from the keyboard and for a screen reader: every control named, with a
// label that takes its mnemonic; Tab in order; a seed field that takes only seeds; Enter takes
// the draw, Escape cancels it.

#include "DialogTesting.h"

#include "ui/RandomizeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

// Drives a real, visible TRandomizeDialog with simulated keys and clicks, and reads the outcome
// from its child controls, its result and Options(). QTest calls init before each test and cleanup
// after it, so each starts on a fresh dialog with seed 1234, the basic rule and -20, and no test
// sees another's edits. The helpers look controls up by object name in that one shared dialog.
// Keys mostly go to whichever control has the focus, so a test depends on the seed field having it
// first and on the window being active.
class RandomizeDialogTest : public QObject {
    Q_OBJECT

private:
    // Null between tests: init fills it and cleanup empties it. The helpers below dereference it
    // unchecked, so they may be called just while a test runs.
    std::unique_ptr<TRandomizeDialog> dialog;

    template <typename T> T* Child(const char* name) const { return DialogChild<T>(*dialog, name); }
    QLineEdit* Seed() const { return Child<QLineEdit>("txtSeed"); }
    QPushButton* Ok() const { return OkButton(*dialog); }
    QWidget* Focused() const { return FocusedControl(); }
    // Focus and key handling need an active window, so this waits until the dialog is one. A
    // failed QVERIFY returns from this helper alone, but as init is the caller, QTest then skips
    // the test function.
    void Show(const TRandomizeOptions& suggested) {
        dialog = std::make_unique<TRandomizeDialog>(suggested);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }

private slots:
    void init() { Show({1234, TStarterRule::Basic, -20}); }
    void cleanup() { dialog.reset(); }

    void showsWhatItIsGiven() {
        QCOMPARE(Seed()->text(), QStringLiteral("1234"));
        QCOMPARE(Child<QComboBox>("cmbRule")->currentText(), QStringLiteral("basic"));
        QCOMPARE(Child<QSpinBox>("txtRivalLevels")->value(), -20);
        QCOMPARE(Child<QLabel>("lblRuleMeaning")->text(),
                 QStringLiteral("Species that no other evolves into. The lines of the rival's own "
                                "Pokémon are left out (on Yellow, for his starter only)."));
        // QCOMPARE wants both sides of one type, hence the cast of the line edit to QWidget*.
        QCOMPARE(Focused(), static_cast<QWidget*>(Seed()));
        // Read with nothing touched, the options must come back as they were given, the negative
        // percentage included.
        const TRandomizeOptions shown = dialog->Options();
        QCOMPARE(shown.seed, std::uint64_t(1234));
        QCOMPARE(shown.rule, TStarterRule::Basic);
        QCOMPARE(shown.rivalLevels, -20);
    }

    void everyControlIsNamedAndHasALabelWithAMnemonic_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("key");
        QTest::newRow("seed") << "txtSeed"
                              << "lblSeed" << int(Qt::Key_S);
        QTest::newRow("starters") << "cmbRule"
                                  << "lblRule" << int(Qt::Key_T);
        QTest::newRow("rival's levels") << "txtRivalLevels"
                                        << "lblRivalLevels" << int(Qt::Key_R);
    }

    void everyControlIsNamedAndHasALabelWithAMnemonic() {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(int, key);
        CheckLabelledControl(*dialog, control, label, key, Child<QPushButton>("btnNewSeed"));
    }

    void tabGoesThroughTheControlsInOrder() {
        // The seed field is not in the list, as it has the focus when the dialog opens: the first
        // Tab leaves it for the button, and the fourth reaches OK.
        const QList<QWidget*> order = {Child<QPushButton>("btnNewSeed"),
                                       Child<QComboBox>("cmbRule"),
                                       Child<QSpinBox>("txtRivalLevels"), Ok()};
        for (QWidget* next : order) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QCOMPARE(Focused(), next);
        }
        // The button has no row in the label test above, so its name for a screen reader is
        // checked here.
        QVERIFY(!Child<QPushButton>("btnNewSeed")->accessibleName().isEmpty());
    }

    void aNewSeedAtAClickOrAltN() {
        QTest::keyClick(Focused(), Qt::Key_N, Qt::AltModifier);
        // A button's mnemonic presses it as a click seen on screen, a moment later.
        QTRY_VERIFY(Seed()->text() != QStringLiteral("1234"));
        const QString first = Seed()->text();
        // The text must parse as a seed as well as differ from 1234, or a garbled field would
        // pass.
        QVERIFY(ParseSeed(first.toStdString()));
        QTest::mouseClick(Child<QPushButton>("btnNewSeed"), Qt::LeftButton);
        QVERIFY(Seed()->text() != first);
    }

    // Keys that would make no seed are refused as they are typed; an empty field waits.
    void theSeedFieldTakesOnlySeeds() {
        Seed()->clear();
        QVERIFY(!Ok()->isEnabled());
        // With OK disabled, Enter must not accept the dialog by another way.
        QTest::keyClick(Focused(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // The minus, the x and the space are dropped and the first 1 stays. The digits then join
        // it up to 11844674407370955161, which is 20 digits and still fits 64 bits; the last 5
        // would make 21 digits and is refused.
        QTest::keyClicks(Seed(), QStringLiteral("-1x 18446744073709551615"));
        QCOMPARE(Seed()->text(), QStringLiteral("118446744073709551615").left(20));
        Seed()->clear();
        // The first 20 digits are the largest 64-bit value, which must be accepted; the 9 after
        // them would overflow and is refused.
        QTest::keyClicks(Seed(), QStringLiteral("184467440737095516159"));
        QCOMPARE(Seed()->text(), QStringLiteral("18446744073709551615"));
        QVERIFY(Ok()->isEnabled());
    }

    void enterTakesTheDrawFromAnyControl() {
        // Selected first, so that 42 replaces 1234 instead of joining it.
        Seed()->selectAll();
        QTest::keyClicks(Seed(), QStringLiteral("42"));
        Child<QComboBox>("cmbRule")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Down); // any
        // A push button in a QDialog is by default pressed by Enter when it has the focus. Here
        // Enter must accept the dialog instead, and the seed still being 42 below shows that no
        // new one was made.
        Child<QPushButton>("btnNewSeed")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        // The closed dialog is hidden but not destroyed, as the test owns it, so its result and
        // options can still be read.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Options().seed, std::uint64_t(42));
        QCOMPARE(dialog->Options().rule, TStarterRule::Any);
    }

    void escapeCancels() {
        QTest::keyClick(Focused(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(RandomizeDialogTest)
#include "RandomizeDialogTest.moc"
