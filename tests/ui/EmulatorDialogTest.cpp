// SPDX-License-Identifier: GPL-3.0-or-later
// The Play Settings dialog from the keyboard and for a screen reader: every control named, with
// a label that takes its mnemonic; what it shows and gives back; Enter takes the program from
// any control, Escape cancels, and no program is no choice. Its text says where the copies go
// and that battery saves beside them go with them.

#include "DialogTesting.h"

#include "ui/EmulatorDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

// Every test gets a fresh dialog from init, shown and active, and drives it with key clicks sent
// to whichever control has the focus. Outcomes are read in three places: whether the dialog is
// still visible, its result code and its Choice. The helpers look controls up in the current
// dialog, so they work only between init and cleanup.
class EmulatorDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TEmulatorDialog> dialog;
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/tmp/gauntry-play-1000"));
    // The quotes are there on purpose: a dialog that split the arguments and joined them again
    // could lose them.
    const TEmulatorChoice suggested{QStringLiteral("/usr/games/mgba-qt"),
                                    QStringLiteral("-C \"volume=0\"")};

    template <typename T> T* Child(const char* name) const { return DialogChild<T>(*dialog, name); }
    QLineEdit* Program() const { return Child<QLineEdit>("txtProgram"); }
    QPushButton* Ok() const { return OkButton(*dialog); }
    QWidget* Focused() const { return FocusedControl(); }

private slots:
    void init() {
        dialog = std::make_unique<TEmulatorDialog>(suggested, folder);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Focus belongs to the active window, so key clicks sent before this wait ends could find
        // no focused control.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }
    void cleanup() { dialog.reset(); }

    void showsWhatItIsGivenAndWhatBecomesOfTheCopies() {
        QCOMPARE(Program()->text(), QDir::toNativeSeparators(suggested.program));
        QCOMPARE(Child<QLineEdit>("txtArguments")->text(), suggested.arguments);
        // The choice comes back equal to what went in, even where the program is shown with other
        // separators.
        QCOMPARE(dialog->Choice(), suggested);
        QCOMPARE(Focused(), static_cast<QWidget*>(Program()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Play Settings"));
        const QString about = Child<QLabel>("lblAbout")->text();
        for (const QString& said :
             {folder, QStringLiteral(".sav"), QStringLiteral(".srm"), QStringLiteral(".rtc"),
              QStringLiteral("The ROM file you opened is not touched.")})
            QVERIFY2(about.contains(said), qPrintable(about));
        QCOMPARE(dialog->accessibleDescription(), about);
    }

    void everyControlIsNamedAndHasALabelWithAMnemonic_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("key");
        QTest::newRow("program") << "txtProgram"
                                 << "lblProgram" << int(Qt::Key_P);
        // The key is cast to int because a value's type must match its column's type exactly.
        QTest::newRow("arguments") << "txtArguments"
                                   << "lblArguments" << int(Qt::Key_A);
    }

    void everyControlIsNamedAndHasALabelWithAMnemonic() {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(int, key);
        CheckLabelledControl(*dialog, control, label, key, Child<QPushButton>("btnBrowse"));
    }

    void tabGoesThroughTheControlsInOrder() {
        // The program box is missing here because the focus starts on it. Three Tabs then reach
        // Browse, the arguments and OK.
        const QList<QWidget*> order = {Child<QPushButton>("btnBrowse"),
                                       Child<QLineEdit>("txtArguments"), Ok()};
        for (QWidget* next : order) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QCOMPARE(Focused(), next);
        }
        // Browse has no row in the label table, so its own name is checked here.
        QVERIFY(!Child<QPushButton>("btnBrowse")->accessibleName().isEmpty());
    }

    void enterTakesTheProgramFromAnyControl() {
        // Selected first, so that typing replaces the suggested path instead of adding to it.
        Program()->selectAll();
        QTest::keyClicks(Program(), QStringLiteral("sameboy"));
        Child<QLineEdit>("txtArguments")->clear();
        // The hardest place for Enter: a focused push button in a dialog normally takes the key as
        // its own click.
        Child<QPushButton>("btnBrowse")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // A null QString equals an empty one, so the cleared box matches.
        QCOMPARE(dialog->Choice(), (TEmulatorChoice{QStringLiteral("sameboy"), QString()}));
    }

    void noProgramIsNoChoice() {
        Program()->clear();
        // Two blanks leave the box filled but name no program, so testing for empty text alone
        // would not do.
        QTest::keyClicks(Program(), QStringLiteral("  "));
        QVERIFY(!Ok()->isEnabled());
        // Enter must not get past the disabled OK button.
        QTest::keyClick(Focused(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
    }

    void escapeCancels() {
        QTest::keyClick(Focused(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Rejected is also the result of a dialog nobody has answered, so the visibility check is
        // what proves Escape acted.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(EmulatorDialogTest)
#include "EmulatorDialogTest.moc"
