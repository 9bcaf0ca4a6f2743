// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built, before any ROM is opened: controls, places, lists, menus,
// status bar, initial states, accessibility, and the fixed size.

#include "WindowHarness.h"

#include "model/RivalBattles.h"
#include "model/Species.h"
#include "ui/WindowLook.h"

#include "GauntryConfig.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace gauntry;
using namespace gauntry::testing;

namespace {

// The family the window asks for: Calibri, or where the system lacks it, Carlito.
QString WindowFamily() {
    // Gives the family asked for if it is one of the two allowed, and an empty string otherwise.
    // The font tests compare with this result, so a third family fails there even if every control
    // used it consistently.
    const QString family = WindowFont().family();
    return family == QStringLiteral("Calibri") || family == QStringLiteral("Carlito") ? family
                                                                                      : QString();
}

} // namespace

// These tests hold the window to fixed tables: geometry, texts, shortcuts, order and names for
// assistive tools. Controls are found by object name, so renaming one breaks its rows here. No ROM
// file is needed, which is why the class derives from QObject and keeps its own windows rather
// than using the test case with a folder.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private:
    // Owned by the test object but replaced around every test, so no state passes from one to the
    // next.
    std::unique_ptr<TWindows> w;

private slots:
    // Qt Test calls init() before each test function and again before each data row, so every row
    // sees newly built windows.
    void init() { w = std::make_unique<TWindows>(); }
    // Destroys the windows after each test, also after one that failed.
    void cleanup() { w.reset(); }

    // Checks the state before any file is opened: pages disabled, choices empty, levels at zero,
    // and only the commands that need no ROM enabled.
    void startsWithNothingOpenAndNothingSelected() {
        auto* main = w->frmMain.get();
        // The title as the window shows it; the placeholder marks unsaved edits.
        QCOMPARE(main->windowHandle()->title(),
                 QStringLiteral("Gauntry! - First Generation Starter and Rival Editor"));
        QCOMPARE(main->windowTitle(),
                 QStringLiteral("Gauntry! - First Generation Starter and Rival Editor[*]"));
        // An unsaved mark at this point would mean that filling the controls had counted as an
        // edit.
        QVERIFY(!main->isWindowModified());
        auto* pages = w->Main<QTabWidget>("PageControl1");
        // The page control is disabled as a whole, which disables what it contains without
        // touching each control's own setting.
        QVERIFY(!pages->isEnabled());
        QCOMPARE(pages->currentWidget(), w->Main<QWidget>("TabSheet1"));
        QCOMPARE(pages->tabText(0), QStringLiteral("Starter Pokémon"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Rival Battles"));
        QVERIFY(!w->Main<QAction>("mnuSave")->isEnabled());
        // These need no ROM. The blank entry counts among them: it is enabled although it does
        // nothing.
        for (const char* enabled : {"mnuOpen", "mnuQuit", "mnuAbout", "mnuBreak"})
            QVERIFY2(w->Main<QAction>(enabled)->isEnabled(), enabled);
        // isHidden() is asked because isVisible() is also false for a child of a window that has
        // not been shown.
        QVERIFY(w->Main<QWidget>("pnlYellow")->isHidden());

        for (const char* name : SpeciesComboNames) {
            auto* combo = w->Main<QComboBox>(name);
            // Index -1 is "no choice". Position 0 would be wrong here, since it is a real entry of
            // the catalogue.
            QVERIFY2(combo->currentIndex() == -1 && combo->currentText().isEmpty(), name);
        }
        auto* locations = w->Main<QListWidget>("lstLocation");
        // The current row and the selection are separate in a list widget, so both are checked.
        QCOMPARE(locations->currentRow(), -1);
        QVERIFY(locations->selectedItems().isEmpty());
        for (const char* name : LevelEditNames)
            QVERIFY2(w->Main<QSpinBox>(name)->value() == 0, name);

        // Unlike the lists, the radio buttons start with a choice: exactly one of the three is on.
        QVERIFY(w->Main<QRadioButton>("btnstart1")->isChecked());
        QVERIFY(!w->Main<QRadioButton>("btnstart2")->isChecked());
        QVERIFY(!w->Main<QRadioButton>("btnstart3")->isChecked());
        QCOMPARE(w->Main<QRadioButton>("btnstart1")->text(), QStringLiteral("Charmander"));
        QCOMPARE(w->Main<QRadioButton>("btnstart2")->text(), QStringLiteral("Squirtle"));
        QCOMPARE(w->Main<QRadioButton>("btnstart3")->text(), QStringLiteral("Bulbasaur"));
        QCOMPARE(w->Main<QGroupBox>("GroupBox1")->title(), QStringLiteral("Your Starter Pokémon"));

        QCOMPARE(main->StatusPanel(1)->text(), QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE));
        QCOMPARE(main->StatusPanel(2)->text(), QStringLiteral("No ROM Loaded"));
    }

    void everyControlSitsWhereTheFormPutsIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place"); // relative to the inside of a group box
        // One row per control: object name, then left, top, width and height in pixels within its
        // parent. The name also titles the data row, so a failure says which control moved.
        const struct {
            const char* name;
            int left, top, width, height;
        } rows[] = {
            {"Image1", 0, 0, 478, 96},
            {"PageControl1", 8, 112, 464, 336},
            {"Image2", 76, 120, 32, 30},
            {"Image3", 220, 120, 32, 30},
            {"Image4", 356, 120, 32, 30},
            {"GroupBox7", 11, 24, 431, 96},
            {"GroupBox8", 11, 160, 431, 128},
            {"pnlYellow", 4, 24, 440, 280},
            {"Label4", 18, 16, 59, 16},
            {"Label2", 159, 16, 59, 16},
            {"Label3", 295, 16, 59, 16},
            {"cmbStart1", 18, 40, 112, 23},
            {"cmbStart2", 159, 40, 112, 23},
            {"cmbStart3", 295, 40, 112, 23},
            {"Label14", 18, 16, 37, 16},
            {"Label15", 159, 16, 37, 16},
            {"Label16", 295, 16, 37, 16},
            {"cmbRStart1", 18, 40, 112, 23},
            {"cmbRStart2", 159, 40, 112, 23},
            {"cmbRStart3", 295, 40, 112, 23},
            {"Label5", 45, 78, 28, 16},
            {"Label6", 186, 78, 28, 16},
            {"Label7", 322, 78, 28, 16},
            {"txtrstartlevel1", 82, 71, 48, 23},
            {"txtrstartlevel2", 223, 71, 48, 23},
            {"txtrstartlevel3", 359, 71, 48, 23},
            {"GroupBox10", 27, 16, 179, 104},
            {"GroupBox11", 232, 16, 184, 104},
            {"GroupBox9", 27, 136, 180, 104},
            {"GroupBox12", 236, 136, 176, 104},
            {"cmbywild", 30, 16, 112, 23},
            {"Label19", 54, 55, 28, 16},
            {"txtoaklevel", 94, 48, 48, 23},
            {"cmbfollow", 30, 16, 112, 23},
            {"Label1", 22, 53, 135, 16},
            {"cmbystart", 31, 13, 112, 23},
            {"Label18", 54, 53, 28, 16},
            {"txtystartlevel", 94, 46, 48, 23},
            {"cmbyrivalstart", 30, 13, 112, 23},
            {"Label17", 54, 53, 28, 16},
            {"txtyrstartlevel", 94, 46, 48, 23},
            {"GroupBox1", 7, 10, 437, 54},
            {"GroupBox5", 7, 73, 133, 223},
            {"GroupBox6", 164, 72, 280, 224},
            {"btnstart1", 35, 6, 88, 19},
            {"btnstart2", 187, 6, 63, 19},
            {"btnstart3", 323, 6, 77, 19},
            {"lstLocation", 11, 7, 109, 184},
            {"cmbRival1", 14, 13, 112, 23},
            {"Label8", 45, 50, 28, 16},
            {"txtrlevel1", 78, 43, 48, 23},
            {"cmbRival2", 150, 13, 112, 23},
            {"Label9", 182, 50, 28, 16},
            {"txtrlevel2", 214, 43, 48, 23},
            {"cmbRival3", 14, 79, 112, 23},
            {"Label10", 45, 118, 28, 16},
            {"txtrlevel3", 78, 111, 48, 23},
            {"cmbRival4", 150, 79, 112, 23},
            {"Label11", 182, 118, 28, 16},
            {"txtrlevel4", 214, 111, 48, 23},
            {"cmbRival5", 14, 143, 112, 23},
            {"Label12", 45, 182, 28, 16},
            {"txtrlevel5", 78, 175, 48, 23},
            {"cmbRival6", 150, 143, 112, 23},
            {"Label13", 182, 182, 28, 16},
            {"txtrlevel6", 214, 175, 48, 23},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name)
                << QString::fromUtf8(row.name) << QRect(row.left, row.top, row.width, row.height);
    }

    void everyControlSitsWhereTheFormPutsIt() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        // The cast gives null both for a name not found and for an object that is no widget, so
        // the check below covers the two.
        auto* widget = qobject_cast<QWidget*>(FindNamed(w->frmMain.get(), name));
        QVERIFY(widget);
        // A group box's children are placed below its caption, inside its frame.
        if (qobject_cast<QGroupBox*>(widget->parentWidget()))
            place.translate(2, 16);
        // A table entry at (18, 40) inside a group box is expected at (20, 56) with its size
        // unchanged; the same entry in any other parent stays at (18, 40).
        QCOMPARE(widget->geometry(), place);
    }

    void controlsKeepTheirCreationOrder() {
        // Later siblings lie above earlier ones: the Yellow panel above what it covers.
        const QObjectList tab = w->Main<QWidget>("TabSheet1")->children();
        const auto indexOf = [&tab](const char* name) {
            for (int i = 0; i < tab.size(); ++i)
                if (tab[i]->objectName() == QString::fromUtf8(name))
                    return i;
            return -1;
        };
        QVERIFY(indexOf("Image2") < indexOf("GroupBox7"));
        QVERIFY(indexOf("GroupBox7") < indexOf("GroupBox8"));
        QVERIFY(indexOf("GroupBox8") < indexOf("pnlYellow"));
    }

    // The position in a combo is the species number the rest of the program works with, so the
    // order counts as much as the names. A sorted or filtered list would make every pick mean
    // another species.
    void everySpeciesComboListsTheCatalogue() {
        for (const char* name : SpeciesComboNames) {
            auto* combo = w->Main<QComboBox>(name);
            QVERIFY2(!combo->isEditable(), name);
            // Checked before the items are read, so a short list fails on its length and not on an
            // empty text.
            QCOMPARE(combo->count(), SpeciesCount);
            for (int position = 0; position < SpeciesCount; ++position) {
                // The name is a string_view, which need not end in a zero, so its length is handed
                // over with it.
                const std::string_view expected = SpeciesName(position);
                QCOMPARE(
                    combo->itemText(position),
                    QString::fromUtf8(expected.data(), static_cast<qsizetype>(expected.size())));
            }
        }
        // The two ends, spelled out: the loop above compares with the catalogue and would not
        // notice if that itself had shifted.
        QCOMPARE(w->Main<QComboBox>("cmbRival6")->itemText(0), QStringLiteral("Missingno."));
        QCOMPARE(w->Main<QComboBox>("cmbRival6")->itemText(151), QStringLiteral("Mew"));
    }

    void theLocationListNamesTheSevenBattles() {
        auto* locations = w->Main<QListWidget>("lstLocation");
        // One battle at a time can be selected, because the member controls show a single party.
        QCOMPARE(locations->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(locations->count(), LocationCount);
        // Rows count from 0, so these stand at 0, 2 and 3 and the last battle at 6.
        const char* names[] = {"Route 22 (1)", "SS Anne", "Pokémon Tower"};
        QCOMPARE(locations->item(0)->text(), QString::fromUtf8(names[0]));
        QCOMPARE(locations->item(2)->text(), QString::fromUtf8(names[1]));
        QCOMPARE(locations->item(3)->text(), QString::fromUtf8(names[2]));
        QCOMPARE(locations->item(6)->text(), QStringLiteral("Indigo Plateau"));
    }

    // Values at and beyond both ends. 255, the most a byte can hold, must come back as 100, and -1
    // as 0.
    void levelEditsHoldZeroToHundred_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("readBack");
        QTest::newRow("255 becomes 100") << 255 << 100;
        QTest::newRow("101 becomes 100") << 101 << 100;
        QTest::newRow("100 stays") << 100 << 100;
        QTest::newRow("5 stays") << 5 << 5;
        QTest::newRow("-1 becomes 0") << -1 << 0;
    }

    void levelEditsHoldZeroToHundred() {
        QFETCH(int, set);
        QFETCH(int, readBack);
        for (const char* name : LevelEditNames) {
            auto* edit = w->Main<QSpinBox>(name);
            QCOMPARE(edit->singleStep(), 1);
            // A spin box moves a value outside its range to the nearest end instead of refusing
            // it, so setting 101 reads back as 100.
            edit->setValue(set);
            QCOMPARE(edit->value(), readBack);
        }
    }

    // The panel hides the Red and Blue groups by lying over them. They stay enabled and keep their
    // values, so taking the panel away brings them back as they were.
    void theYellowPanelCoversTheRedAndBlueGroups() {
        auto* panel = w->Main<QWidget>("pnlYellow");
        auto* choice = w->Main<QComboBox>("cmbStart1");
        // Set before the panel appears, to be read again after it has gone.
        choice->setCurrentIndex(4);
        panel->show();
        for (const char* covered : {"GroupBox7", "GroupBox8", "Image2", "Image3", "Image4"}) {
            // Three things per widget: it lies wholly within the panel, a click at its middle
            // would reach the panel, and it is neither hidden nor disabled. Enabled is asked
            // relative to the panel's parent, because with no ROM open the page control further up
            // is disabled.
            auto* widget = w->Main<QWidget>(covered);
            QVERIFY2(panel->geometry().contains(widget->geometry()), covered);
            // What the user would hit there is the panel or something on it.
            QWidget* hit = w->Main<QWidget>("TabSheet1")->childAt(widget->geometry().center());
            QVERIFY2(hit == panel || panel->isAncestorOf(hit), covered);
            // Covered, neither hidden nor disabled.
            QVERIFY2(widget->isEnabledTo(panel->parentWidget()) && !widget->isHidden(), covered);
        }
        panel->hide();
        QCOMPARE(choice->currentIndex(), 4);
        // The same question with the panel hidden: now the group box or something on it must be
        // hit, which shows that the earlier result was due to the panel.
        QWidget* hit =
            w->Main<QWidget>("TabSheet1")->childAt(choice->parentWidget()->geometry().center());
        QVERIFY(hit == choice->parentWidget() || choice->parentWidget()->isAncestorOf(hit));
    }

    // Menus are compared as lists of action objects, so an entry that is missing, extra or out of
    // place fails. Texts, shortcuts and pictures follow from a table.
    void theMenusOfferTheirCommands() {
        auto* bar = w->Main<QMenuBar>("MainMenu1");
        QCOMPARE(w->frmMain->menuBar(), bar);
        auto* file = w->Main<QMenu>("mnuFile");
        auto* edit = w->Main<QMenu>("mnuEdit");
        auto* help = w->Main<QMenu>("mnuHelp");
        QCOMPARE(file->title(), QStringLiteral("&File"));
        QCOMPARE(edit->title(), QStringLiteral("&Edit"));
        QCOMPARE(help->title(), QStringLiteral("&Help"));
        QCOMPARE(bar->actions(),
                 (QList<QAction*>{file->menuAction(), edit->menuAction(), help->menuAction()}));
        const QList<QAction*> editItems = edit->actions();
        // The size comes first because the entries are read by number below: two, a separator,
        // three, a separator, one.
        QCOMPARE(editItems.size(), 8);
        QCOMPARE(editItems.mid(0, 2),
                 (QList<QAction*>{w->Main<QAction>("mnuUndo"), w->Main<QAction>("mnuRedo")}));
        QVERIFY(editItems[2]->isSeparator());
        QCOMPARE(editItems.mid(3, 3), (QList<QAction*>{w->Main<QAction>("mnuRivalFollows"),
                                                       w->Main<QAction>("mnuLabFollows"),
                                                       w->Main<QAction>("mnuPartnerFollows")}));
        QVERIFY(editItems[6]->isSeparator());
        QCOMPARE(editItems[7], w->Main<QAction>("mnuRandomize"));
        // These two are switches and not commands, so the menu must be able to show a tick beside
        // them.
        QVERIFY(w->Main<QAction>("mnuLabFollows")->isCheckable());
        QVERIFY(w->Main<QAction>("mnuPartnerFollows")->isCheckable());
        // The sixth entry has no name to look it up by, so the list takes it from the menu itself,
        // where it equals itself by design. The check after it gives it meaning: it must be a
        // separator.
        QCOMPARE(file->actions(),
                 (QList<QAction*>{w->Main<QAction>("mnuOpen"),
                                  w->Main<QMenu>("mnuOpenRecent")->menuAction(),
                                  w->Main<QAction>("mnuSave"), w->Main<QAction>("mnuSaveAs"),
                                  w->Main<QAction>("mnuExportPatch"), file->actions().at(5),
                                  w->Main<QAction>("mnuPlay"), w->Main<QAction>("mnuPlaySettings"),
                                  w->Main<QAction>("mnuBreak"), w->Main<QAction>("mnuQuit")}));
        QVERIFY(file->actions().at(5)->isSeparator());
        QCOMPARE(help->actions(), (QList<QAction*>{w->Main<QAction>("mnuHelpContents"),
                                                   w->Main<QAction>("mnuAbout")}));

        // An ampersand marks the letter that opens the entry from the keyboard, and an empty
        // QKeySequence means no shortcut. Redo takes the platform's first binding, so the table
        // does not fix its key; value(0) gives an empty one where the platform has none.
        const struct {
            const char* name;
            const char* text;
            QKeySequence shortcut;
            bool picture;
        } items[] = {
            {"mnuOpen", "Open ROM...", QKeySequence(Qt::CTRL | Qt::Key_O), true},
            {"mnuSave", "Save ROM", QKeySequence(Qt::CTRL | Qt::Key_S), true},
            {"mnuSaveAs", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false},
            {"mnuExportPatch", "&Export Patch...", QKeySequence(Qt::CTRL | Qt::Key_E), false},
            {"mnuPlay", "&Play in Emulator", QKeySequence(Qt::Key_F5), false},
            {"mnuPlaySettings", "Play &Settings...", QKeySequence(), false},
            {"mnuClearRecent", "&Clear Menu", QKeySequence(), false},
            {"mnuBreak", "", QKeySequence(), false},
            {"mnuQuit", "Quit", QKeySequence(Qt::ALT | Qt::Key_F4), true},
            {"mnuUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
            {"mnuRedo", "Re&do", QKeySequence::keyBindings(QKeySequence::Redo).value(0), false},
            {"mnuRivalFollows", "The &Rival Follows the Starters",
             QKeySequence(Qt::CTRL | Qt::Key_R), false},
            {"mnuLabFollows", "Oak's &Lab Follows the Starters", QKeySequence(), false},
            {"mnuPartnerFollows", "The &Game Follows the Partner", QKeySequence(), false},
            {"mnuRandomize", "R&andomize...", QKeySequence(), false},
            {"mnuHelpContents", "Gauntry! Help", QKeySequence(Qt::Key_F1), false},
            {"mnuAbout", "About Gauntry!", QKeySequence(), true},
        };
        for (const auto& item : items) {
            auto* action = w->Main<QAction>(item.name);
            QCOMPARE(action->text(), QString::fromUtf8(item.text));
            QCOMPARE(action->shortcut(), item.shortcut);
            // Compared in both directions: an entry marked false must have no icon at all.
            QCOMPARE(!action->icon().isNull(), item.picture);
            // Only entries with a picture have a size to check, and it must be present as 16 by 16
            // without scaling.
            if (item.picture)
                QVERIFY2(action->icon().availableSizes().contains(QSize(16, 16)), item.name);
        }
        // A blank entry, not a separator line.
        QVERIFY(!w->Main<QAction>("mnuBreak")->isSeparator());
    }

    // The entry can be chosen like any other, so the state after it is compared with the state at
    // the start: still open, still no ROM, no box and no file question.
    void theBlankMenuEntryDoesNothing() {
        w->frmMain->show();
        w->Main<QAction>("mnuBreak")->trigger();
        QVERIFY(w->frmMain->isVisible());
        QVERIFY(!w->Main<QTabWidget>("PageControl1")->isEnabled());
        QVERIFY(!w->Main<QAction>("mnuSave")->isEnabled());
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("No ROM Loaded"));
        QVERIFY(w->dialogs.shown.empty());
        QCOMPARE(w->dialogs.romPathAsked, 0);
    }

    void aDisabledSaveIgnoresItsShortcut() {
        w->frmMain->show();
        // Without an active window no shortcut would fire, and the first count below would be 0
        // for the wrong reason.
        QApplication::setActiveWindow(w->frmMain.get());
        // Spies on the actions count the triggers themselves, whatever the handlers then do.
        QSignalSpy opened(w->Main<QAction>("mnuOpen"), &QAction::triggered);
        QSignalSpy saved(w->Main<QAction>("mnuSave"), &QAction::triggered);
        QTest::keySequence(w->frmMain.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(saved.count(), 0);
        // The same key press does reach an enabled item, so the silence above means something.
        QTest::keySequence(w->frmMain.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(opened.count(), 1);
    }

    void theStatusBarHasTwoCentredPanels() {
        auto* bar = w->Main<QStatusBar>("StatusBar1");
        QCOMPARE(w->frmMain->statusBar(), bar);
        QCOMPARE(bar->height(), 23);
        const int widths[] = {260, 130};
        // Panels count from 1 and the array from 0, hence panel - 1.
        for (int panel = 1; panel <= 2; ++panel) {
            QLabel* label = w->frmMain->StatusPanel(panel);
            // The cast gives both sides the same type, which QCOMPARE requires.
            QCOMPARE(label->parentWidget(), static_cast<QWidget*>(bar));
            QCOMPARE(label->width(), widths[panel - 1]);
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        }
    }

    void theWindowHasAFixedSizeAndPlace() {
        auto* main = w->frmMain.get();
        main->show();
        // Equal smallest and largest sizes are what keep the window from being resized.
        QCOMPARE(main->minimumSize(), main->maximumSize());
        QCOMPARE(main->centralWidget()->size(), QSize(478, 457));
        QCOMPARE(main->width(), 478);
        // The central widget's 457 and the status bar's 23 make 480. The menu bar's height depends
        // on style and font, so it is read from the window and not written as a number.
        QCOMPARE(main->height(), main->menuBar()->height() + 480);
        QCOMPARE(main->pos(), QPoint(332, 122));
        // With a fixed size there is nothing to maximise to, so that button is left out while the
        // other two stay.
        QVERIFY(!(main->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(main->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(main->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // A sample from different depths: the window, a combo and a label inside group boxes, and a
    // group box. It shows that the font reaches nested controls.
    void everyControlUsesTheWindowFont() {
        for (QWidget* widget :
             {static_cast<QWidget*>(w->frmMain.get()), w->Main<QWidget>("cmbRival3"),
              w->Main<QWidget>("Label19"), w->Main<QWidget>("GroupBox12")}) {
            QCOMPARE(widget->font().family(), WindowFamily());
            // The size is set in pixels and not in points, so the fixed places of the controls fit
            // it at any screen resolution.
            QCOMPARE(widget->font().pixelSize(), 13);
        }
    }

    void aDroppedDownListUsesTheWindowFont() {
        // The list is a window of its own; it takes the combo's font when it drops down.
        auto* combo = w->Main<QComboBox>("cmbRival3");
        combo->showPopup();
        // The font is copied while the list is down, and compared after it has closed, so a failed
        // check cannot leave the popup open.
        const QFont shown = combo->view()->font();
        combo->hidePopup();
        QCOMPARE(shown.family(), WindowFamily());
        QCOMPARE(shown.pixelSize(), 13);
        // font() says what was asked for; QFontInfo says which font the system really used. Both
        // must agree with the combo.
        QCOMPARE(QFontInfo(shown).family(), QFontInfo(combo->font()).family());
    }

    void thePicturesAreTheResourcesAsAnyReaderReadsThem() {
        // Read by their decoder alone, the pictures are what Qt reads from the same files.
        const auto read = [](const char* resource) {
            return QImage(QString::fromUtf8(resource)).convertToFormat(QImage::Format_ARGB32);
        };
        const auto shown = [](const QPixmap& pixmap) {
            return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        };
        QCOMPARE(shown(w->Main<QLabel>("Image1")->pixmap()), read(":/images/banner.png"));
        // The three arrows share one resource.
        for (const char* arrow : {"Image2", "Image3", "Image4"})
            QCOMPARE(shown(w->Main<QLabel>(arrow)->pixmap()), read(":/images/arrow.png"));
        // Menu entries and their picture files, compared at 16 by 16, the size at which the menu
        // test requires them.
        const std::pair<const char*, const char*> icons[] = {
            {"mnuOpen", ":/images/menu-open.png"},
            {"mnuSave", ":/images/menu-save.png"},
            {"mnuQuit", ":/images/menu-quit.png"},
            {"mnuAbout", ":/images/menu-about.png"},
        };
        for (const auto& [action, resource] : icons)
            QCOMPARE(shown(w->Main<QAction>(action)->icon().pixmap(QSize(16, 16))), read(resource));
        const QIcon icon = ApplicationIcon();
        // The icon holds a single size, so smaller uses are scaled from it.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
        QCOMPARE(shown(icon.pixmap(QSize(64, 64))), read(":/MAINICON"));
    }

    // Each label with the control it must belong to. The numbers do not run in step: Label4 goes
    // with the first combo and Label2 with the second.
    void labelsNameTheirControls_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("control");
        const char* pairs[][2] = {
            {"Label4", "cmbStart1"},       {"Label2", "cmbStart2"},
            {"Label3", "cmbStart3"},       {"Label14", "cmbRStart1"},
            {"Label15", "cmbRStart2"},     {"Label16", "cmbRStart3"},
            {"Label5", "txtrstartlevel1"}, {"Label6", "txtrstartlevel2"},
            {"Label7", "txtrstartlevel3"}, {"Label19", "txtoaklevel"},
            {"Label18", "txtystartlevel"}, {"Label17", "txtyrstartlevel"},
            {"Label8", "txtrlevel1"},      {"Label9", "txtrlevel2"},
            {"Label10", "txtrlevel3"},     {"Label11", "txtrlevel4"},
            {"Label12", "txtrlevel5"},     {"Label13", "txtrlevel6"},
        };
        for (const auto& pair : pairs)
            QTest::newRow(pair[0]) << QString::fromUtf8(pair[0]) << QString::fromUtf8(pair[1]);
    }

    void labelsNameTheirControls() {
        QFETCH(QString, label);
        QFETCH(QString, control);
        auto* text = qobject_cast<QLabel*>(FindNamed(w->frmMain.get(), label));
        QVERIFY(text);
        // A label without a buddy gives null, so this has to hold before the name is read. The
        // buddy tells a screen reader which control the label's text is for.
        QVERIFY(text->buddy());
        QCOMPARE(text->buddy()->objectName(), control);
    }

    // Combos whose meaning is given by the group box around them or by their place, with no label
    // naming them.
    void unlabelledControlsDescribeThemselves_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("description");
        QTest::newRow("Oak's catch") << QStringLiteral("cmbywild") << QStringLiteral("Oak Catches");
        QTest::newRow("following")
            << QStringLiteral("cmbfollow") << QStringLiteral("Following Pokémon");
        QTest::newRow("hero's starter")
            << QStringLiteral("cmbystart") << QStringLiteral("Hero's Starter");
        QTest::newRow("rival's starter")
            << QStringLiteral("cmbyrivalstart") << QStringLiteral("Rival's Starter");
        // Six members with a species and a level each give twelve rows, from "member 1 species" to
        // "member 6 level". The level fields have labels too, but those do not say which member is
        // meant.
        for (int k = 1; k <= 6; ++k) {
            QTest::addRow("member %d species", k) << QStringLiteral("cmbRival%1").arg(k)
                                                  << QStringLiteral("Member %1 species").arg(k);
            QTest::addRow("member %d level", k)
                << QStringLiteral("txtrlevel%1").arg(k) << QStringLiteral("Member %1 level").arg(k);
        }
    }

    void unlabelledControlsDescribeThemselves() {
        QFETCH(QString, control);
        QFETCH(QString, description);
        auto* widget = qobject_cast<QWidget*>(FindNamed(w->frmMain.get(), control));
        QVERIFY(widget);
        // Name and description carry the same text, so a tool that reads just one of them still
        // tells the control apart.
        QCOMPARE(widget->accessibleDescription(), description);
        QCOMPARE(widget->accessibleName(), description);
    }

    // Quit must both close the window and end the event loop. The About window is opened and
    // closed first, because a program may end when its last window closes and here the main window
    // is still up.
    void quitClosesTheWindowAndEndsTheApplication() {
        w->frmMain->show();
        w->frmMain->mnuAboutClick();
        w->frmAbout->close(); // closing the About window does not end anything
        QAction* quit = w->Main<QAction>("mnuQuit");
        // Quit is chosen once the event loop runs; the loop must then end with exit code 0.
        QMetaObject::invokeMethod(quit, &QAction::trigger, Qt::QueuedConnection);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!w->frmMain->isVisible());
        QVERIFY(w->dialogs.shown.empty()); // no question about unsaved edits
    }

    // Reads the icon file's header byte by byte and then decodes it, so both the stored format and
    // the picture are checked.
    void theApplicationIconIsTheMainIcon() {
        QFile icon(QStringLiteral(":/MAINICON"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        const QByteArray bytes = icon.readAll();
        // The size follows from the format: 6 bytes of directory and 16 of entry, a 40-byte bitmap
        // header, 64 x 64 x 3 = 12288 bytes of colour and 64 x 64 / 8 = 512 of mask, 12862
        // together.
        QCOMPARE(bytes.size(), 12862);
        // ICONDIR: reserved 0, type 1 (icon), one image; its entry: 64 x 64, 24 bits per pixel.
        const auto u8 = [&bytes](int at) { return static_cast<unsigned char>(bytes[at]); };
        // Numbers in an icon file have the low byte first: the bytes 18 00 in hexadecimal give 24.
        const auto u16 = [&u8](int at) { return u8(at) | (u8(at + 1) << 8); };
        QCOMPARE(u16(0), 0);
        QCOMPARE(u16(2), 1);
        QCOMPARE(u16(4), 1);
        QCOMPARE(u8(6), 64);
        QCOMPARE(u8(7), 64);
        // The entry begins at byte 6, after the directory, and its bits per pixel stand 6 bytes
        // into it, at byte 12.
        QCOMPARE(u16(6 + 6), 24);
        // The resource name has no ending, so the reader has to recognise the format from the
        // content.
        QImageReader reader(QStringLiteral(":/MAINICON"));
        const QImage image = reader.read();
        // A failed read gives a null image, and the reader keeps the reason, which is printed
        // here.
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(64, 64));
    }
};

// Supplies main() with the application object; the quit test runs that object's event loop itself.
QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
