// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader meets it, read through QAccessible: names, relations and
// states, the location list driven through its accessible interface, and the Tab key.

#include "WindowHarness.h"

#include "model/Species.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    // Qt keeps the interface in its own cache and owns it, so callers must not delete it. An
    // object without one ends the whole run here, with its name, instead of crashing later on a
    // null pointer.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

bool Related(QAccessibleInterface* from, QAccessible::Relation relation, QAccessibleInterface* to) {
    // Each pair holds the other interface and the flags that tie it to this one. Comparing
    // pointers is enough because Qt caches one interface per object. The direction matters: asked
    // for Label, a control lists its labels; asked for Labelled, a label lists what it labels.
    for (const auto& [other, kind] : from->relations(relation))
        if (other == to && (kind & relation))
            return true;
    return false;
}

// A spin edit's own line edit stands for the spin edit.
QWidget* Control(QWidget* widget) {
    // The line edit is a direct child of the spin edit, so one step up is enough. Null and other
    // widgets come back unchanged.
    if (widget && qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
        return widget->parentWidget();
    return widget;
}

// The ten Red and Blue controls that Yellow's panel lies over.
const char* const CoveredControls[] = {
    "cmbStart1",  "cmbStart2",  "cmbStart3",       "txtstartlevel",   "cmbRStart1",
    "cmbRStart2", "cmbRStart3", "txtrstartlevel1", "txtrstartlevel2", "txtrstartlevel3",
};

} // namespace

class AccessibilityTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    // Qt normally leaves accessibility inactive until an assistive program asks for it, so it is
    // switched on once before the first test.
    void initTestCase() { QAccessible::setActive(true); }

    void aLocationChosenThroughTheAccessibleListIsTheOneEdited_data() {
        // The test runs once for each row, since a screen reader can select through the row's
        // action or through the table interface.
        QTest::addColumn<QString>("how");
        QTest::newRow("the row's toggle action") << "toggle";
        QTest::newRow("the table's row selection") << "select row";
    }

    void aLocationChosenThroughTheAccessibleListIsTheOneEdited() {
        QFETCH(QString, how);
        const QString path = OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red));
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        auto* list = w->Main<QListWidget>("lstLocation");
        QAccessibleInterface* listFace = Accessible(list);
        // The spy is made after the ROM is open and the page is turned, so it counts just the
        // changes that the selection below causes.
        QSignalSpy handlerRuns(w->Main<QSpinBox>("txtrlevel1"), &QSpinBox::valueChanged);

        // SS Anne, as a screen reader selects it: without making it the current row.
        QAccessibleInterface* row = listFace->child(2);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("SS Anne"));
        if (how == QStringLiteral("toggle"))
            row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        else
            listFace->tableInterface()->selectRow(2);

        // Selecting through the interface need not move the current row by itself, so this checks
        // that the window brings the two together.
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(row->state().selected);
        // A second run of the handler would add two more changes and make it four.
        QCOMPARE(handlerRuns.count(), 2); // one run: member 1's level set to 0, then shown
        QCOMPARE(w->frmMain->StatusPanel(1)->text(), QStringLiteral("Battle Data Offset: $3A402"));

        // The species picked now lands in SS Anne's party, not Route 22 (1)'s.
        PickSpecies(w->Main<QComboBox>("cmbRival1"), SpeciesNamed("Gengar"));
        w->frmMain->mnuSaveClick();
        const auto saved = fixtures::ReadFile(path.toStdString());
        // A party is stored as pairs of level and species, so member 1's species is one byte past
        // the battle's offset, here 0x3A403.
        QCOMPARE(saved[0x3A402 + 1], SpeciesToIndex(SpeciesNamed("Gengar")));
        // 0x3A1EE is the party of Route 22 (1). Its first species, at 0x3A1EF, must still be the
        // one in a freshly built ROM.
        QCOMPARE(saved[0x3A1EE + 1], fixtures::BuildRom(TGameVersion::Red)[0x3A1EE + 1]);
    }

    void theWindowsOwnSelectionsRunNoHandler() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Blue));
        ClickLocation(*w, 4);
        // Made after the click, so that the click's own run of the handler is not counted.
        QSignalSpy handlerRuns(w->Main<QSpinBox>("txtrlevel1"), &QSpinBox::valueChanged);
        // Save reads the file back and selects the location again itself: one run, its own.
        w->frmMain->mnuSaveClick();
        // One run changes the level twice, to 0 and then to the stored value. Four changes would
        // mean that the selection Save makes had run the handler once more.
        QCOMPARE(handlerRuns.count(), 2);
        QCOMPARE(w->Main<QListWidget>("lstLocation")->currentRow(), 4);
    }

    void theFirstBattleLevelsAreNamedByCase() {
        QStringList names;
        for (int k = 1; k <= 3; ++k) {
            const QByteArray n = QByteArray::number(k);
            QAccessibleInterface* level = Accessible(w->Main<QSpinBox>("txtrstartlevel" + n));
            names << level->text(QAccessible::Name);
            QCOMPARE(level->text(QAccessible::Name), QStringLiteral("Case %1 level").arg(k));
            // The short name tells the three levels apart, and the description adds which battle
            // they belong to.
            QCOMPARE(level->text(QAccessible::Description),
                     QStringLiteral("First Rival Battle, case %1 level").arg(k));
            // The "Level" label beside it still labels it.
            auto* label = w->Main<QLabel>(k == 1 ? "Label5" : k == 2 ? "Label6" : "Label7");
            // The relation is asked of the level, which lists its labels. Giving the control a
            // name of its own must not cost it this link.
            QVERIFY(Related(level, QAccessible::Label, Accessible(label)));
        }
        names.removeDuplicates();
        QCOMPARE(names.size(), 3);
    }

    void theLocationListIsNamedByItsGroup() {
        auto* list = w->Main<QListWidget>("lstLocation");
        auto* group = w->Main<QGroupBox>("GroupBox5");
        QAccessibleInterface* listFace = Accessible(list);
        QCOMPARE(listFace->role(), QAccessible::List);
        // The name is compared with the group's title rather than a literal, so the two cannot
        // drift apart. The next check pins the wording.
        QCOMPARE(listFace->text(QAccessible::Name), group->title());
        QCOMPARE(group->title(), QStringLiteral("Battle Location"));
        QVERIFY(Related(Accessible(group), QAccessible::Labelled, listFace));
    }

    void yellowHidesWhatItsPanelCovers() {
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Yellow), "yellow.gb");
        for (const char* name : CoveredControls) {
            QAccessibleInterface* covered = Accessible(w->Main<QWidget>(name));
            // Lying under another panel does not make a widget invisible to Qt, and a screen
            // reader would still read it. The covered controls therefore have to be hidden
            // themselves.
            QVERIFY2(covered->state().invisible, name);
            QVERIFY2(!w->Main<QWidget>(name)->isVisible(), name);
        }
        QVERIFY(!Accessible(w->Main<QWidget>("cmbywild"))->state().invisible);

        // A Red file shows them again, and hides Yellow's.
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        for (const char* name : CoveredControls)
            QVERIFY2(!Accessible(w->Main<QWidget>(name))->state().invisible, name);
        QVERIFY(Accessible(w->Main<QWidget>("cmbywild"))->state().invisible);
    }

    void theCaseButtonsSayWhatTheCaseIs_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<QString>("group");
        // Each description is a fragment to look for, not the whole text, so cases 2 and 3 give
        // just the words that differ from case 1.
        QTest::addColumn<QStringList>("descriptions");
        QTest::newRow("Yellow") << TGameVersion::Yellow << QStringLiteral("Rival's team by case")
                                << QStringList{QStringLiteral("Case 1: the rival's teams in which "
                                                              "the English game has his Eevee "
                                                              "evolve into Jolteon"),
                                               QStringLiteral("Flareon"),
                                               QStringLiteral("Vaporeon")};
        QTest::newRow("Red") << TGameVersion::Red << QStringLiteral("Your Starter Pokémon")
                             << QStringList{QStringLiteral("The rival's teams when the player "
                                                           "chose PokéBall 1"),
                                            QStringLiteral("PokéBall 2"),
                                            QStringLiteral("PokéBall 3")};
    }

    void theCaseButtonsSayWhatTheCaseIs() {
        QFETCH(TGameVersion, version);
        QFETCH(QString, group);
        QFETCH(QStringList, descriptions);
        // Red after Yellow and Yellow after Red: each takes its own words.
        OpenRom(*w, *dir,
                fixtures::BuildRom(version == TGameVersion::Red ? TGameVersion::Yellow
                                                                : TGameVersion::Red),
                "first.gb");
        // The earlier file was given the name first.gb, so this one does not replace it on disk
        // while the window has it open.
        OpenRom(*w, *dir, fixtures::BuildRom(version));
        w->Main<QTabWidget>("PageControl1")->setCurrentIndex(1);
        ClickLocation(*w, 3); // a location with cases in every game
        QCOMPARE(Accessible(w->Main<QGroupBox>("GroupBox1"))->text(QAccessible::Name), group);
        for (int k = 1; k <= 3; ++k) {
            const QByteArray name = "btnstart" + QByteArray::number(k);
            QAccessibleInterface* button = Accessible(w->Main<QRadioButton>(name.constData()));
            QVERIFY(!button->state().invisible);
            const QString description = button->text(QAccessible::Description);
            // The list counts from 0 and the cases from 1, so btnstart2 is checked against
            // descriptions[1].
            QVERIFY2(description.contains(descriptions[k - 1]), qPrintable(description));
            // The tooltip must be the same text, so that a mouse user and a screen reader get the
            // same words.
            QCOMPARE(w->Main<QRadioButton>(name.constData())->toolTip(), description);
        }
    }

    void yellowsPanelReadsInRows() {
        // Oak's catch and the following Pokémon beside it, then the two starters below.
        QAccessibleInterface* panel = Accessible(w->Main<QWidget>("pnlYellow"));
        QStringList groups;
        // Qt lists accessible children in the order in which they are children of the panel, not
        // by their place on screen. Creating or reparenting the groups in another order would
        // change what is read.
        for (int i = 0; i < panel->childCount(); ++i)
            groups << panel->child(i)->text(QAccessible::Name);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between the macro's arguments.
        QCOMPARE(groups, (QStringList{
                             QStringLiteral("Oak Catches"), QStringLiteral("Following Pokémon"),
                             QStringLiteral("Hero's Starter"), QStringLiteral("Rival's Starter")}));
    }

    void tabReachesEveryEnabledControl_data() {
        QTest::addColumn<TGameVersion>("version");
        QTest::addColumn<int>("page");
        QTest::newRow("Red, Starter Pokémon") << TGameVersion::Red << 0;
        QTest::newRow("Red, Rival Battles") << TGameVersion::Red << 1;
        QTest::newRow("Yellow, Starter Pokémon") << TGameVersion::Yellow << 0;
        QTest::newRow("Yellow, Rival Battles") << TGameVersion::Yellow << 1;
    }

    void tabReachesEveryEnabledControl() {
        QFETCH(TGameVersion, version);
        QFETCH(int, page);
        OpenRom(*w, *dir, fixtures::BuildRom(version));
        auto* pages = w->Main<QTabWidget>("PageControl1");
        pages->setCurrentIndex(page);
        ClickLocation(*w, 5); // six members: every slot enabled
        // focusWidget() is null while no window of the application is active, and the key presses
        // below need a widget to go to.
        QApplication::setActiveWindow(w->frmMain.get());
        pages->setFocus(Qt::TabFocusReason);

        QSet<QWidget*> reached;
        // Tab wraps round, so presses beyond the number of stops do no harm. The fixed count also
        // ends the loop if the focus gets stuck in one control.
        for (int press = 0; press < 60; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // A spin edit is entered as itself even when its line edit has the focus, to match the
            // controls looked up below.
            reached.insert(Control(QApplication::focusWidget()));
        }
        for (QWidget* control : pages->currentWidget()->findChildren<QWidget*>()) {
            // The last condition drops the line edits inside spin edits, which could not be found
            // in the set because Control() has replaced them by their parents.
            const bool usable = control->isVisible() && control->isEnabled() &&
                                (control->focusPolicy() & Qt::TabFocus) &&
                                Control(control) == control;
            // One radio button of a group is the group's Tab stop: the checked one.
            const auto* radio = qobject_cast<QRadioButton*>(control);
            if (usable && (!radio || radio->isChecked()))
                QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
        }
    }
};

// QAccessible and the widgets need the QApplication that this macro creates before it runs the
// tests.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
