// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs behind Save As, Export Patch and the question about unsaved edits, as the user
// sees them: filters, extensions, the overwrite question, the buttons and their keys.

#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace gauntry;

namespace {

// Both filter strings are compared letter for letter with what the dialog lists and are passed to
// PatchPathFor, so a change to the wording in the dialog must be made here too.
const QString Bps = QStringLiteral("BPS patches (*.bps)");
const QString Ips = QStringLiteral("IPS patches (*.ips)");

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills a table, and
// the slot of the same name then runs once for each of its rows.
class SaveDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void saveAsOffersGameboyRomsAndAsksBeforeReplacing() {
        // The dialog gets no parent, so no other widget would delete it: the unique_ptr does.
        std::unique_ptr<QFileDialog> dialog(TQtUserDialogs::CreateSaveRomDialog(nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Pokémon ROM As"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Gameboy ROMs (*.gb *.gbc)")});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("gb"));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    void exportPatchOffersBothFormatsBpsFirst() {
        std::unique_ptr<QFileDialog> dialog(TQtUserDialogs::CreatePatchDialog(nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Export Patch"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The comparison is of ordered lists, so BPS must come first. The extra parentheses keep
        // the macro from taking the comma between the braces as the end of an argument.
        QCOMPARE(dialog->nameFilters(), (QStringList{Bps, Ips}));
        QCOMPARE(dialog->selectedNameFilter(), Bps);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bps"));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // A name typed without an extension follows the filter the user picks.
        emit dialog->filterSelected(Ips);
        // The dialog is never shown, so emitting the signal takes the place of the user's pick.
        // The suffix must already have changed when the emit returns.
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("ips"));
        emit dialog->filterSelected(Bps);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bps"));
    }

    // A patch extension in the chosen name wins over the filter, whatever its case. Any other
    // ending is kept and the filter's extension is added behind it, so "/p/a.txt" under IPS
    // becomes "/p/a.txt.ips", not "/p/a.ips".
    void aPatchNameTakesTheFiltersExtensionOnlyWhenItHasNone_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("IPS named under the BPS filter") << "/p/a.ips" << Bps << "/p/a.ips";
        QTest::newRow("capitals kept") << "/p/a.BPS" << Ips << "/p/a.BPS";
        QTest::newRow("no extension, BPS") << "/p/a" << Bps << "/p/a.bps";
        QTest::newRow("another extension, IPS") << "/p/a.txt" << Ips << "/p/a.txt.ips";
        QTest::newRow("the ROM's own name") << "/p/red.gb" << Bps << "/p/red.gb.bps";
    }

    void aPatchNameTakesTheFiltersExtensionOnlyWhenItHasNone() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QCOMPARE(TQtUserDialogs::PatchPathFor(chosen, filter), written);
    }

    void theQuestionAboutUnsavedEditsOffersSaveDiscardAndCancel_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<TUnsavedAnswer>("answer");
        QTest::newRow("Save") << "Save" << TUnsavedAnswer::Save;
        QTest::newRow("Discard") << "Discard" << TUnsavedAnswer::Discard;
        QTest::newRow("Cancel") << "Cancel" << TUnsavedAnswer::Cancel;
        // The last two rows send keys instead of clicking, so they check which buttons the box
        // ties to Escape and Enter.
        QTest::newRow("Escape is Cancel") << "Escape" << TUnsavedAnswer::Cancel;
        QTest::newRow("Enter is Save") << "Enter" << TUnsavedAnswer::Save;
    }

    // AskSaveEdits does not return until the box is closed, so the press has to be queued before
    // the call. It then runs in the box's own event loop, while the locals it captures by
    // reference are still alive.
    void theQuestionAboutUnsavedEditsOffersSaveDiscardAndCancel() {
        QFETCH(QString, press);
        QFETCH(TUnsavedAnswer, answer);
        TQtUserDialogs dialogs;
        QString text;
        QList<QMessageBox::StandardButton> buttons;
        // Run once the box is up, as the user would meet it.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                // Text and buttons are copied before the press, since the press closes the box.
                text = box->text();
                for (QAbstractButton* button : box->buttons())
                    buttons << box->standardButton(button);
                if (press == QStringLiteral("Escape"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (press == QStringLiteral("Enter"))
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    box->button(press == QStringLiteral("Save")      ? QMessageBox::Save
                                : press == QStringLiteral("Discard") ? QMessageBox::Discard
                                                                     : QMessageBox::Cancel)
                        ->click();
            },
            Qt::QueuedConnection);

        QCOMPARE(dialogs.AskSaveEdits(nullptr, QStringLiteral("Save the edits?")), answer);
        QCOMPARE(text, QStringLiteral("Save the edits?"));
        // The order of the buttons differs between platforms, so they are sorted by enum value
        // first: Save 0x800, Cancel 0x400000, Discard 0x800000. A missing or an extra button still
        // fails the comparison.
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(buttons, (QList<QMessageBox::StandardButton>{
                              QMessageBox::Save, QMessageBox::Cancel, QMessageBox::Discard}));
    }
};

QTEST_MAIN(SaveDialogsTest)
#include "SaveDialogsTest.moc"
