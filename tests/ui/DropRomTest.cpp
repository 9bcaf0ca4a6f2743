// SPDX-License-Identifier: GPL-3.0-or-later
// A ROM dropped on the window opens as Open would open it; anything else is refused with a
// message and changes nothing, the edits on show included.

#include "WindowHarness.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <filesystem>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

// A table gives each kind of drop a keyword and a piece of the message expected for it. The test
// body turns the keyword into real files in the folder dir, drops them on a window that already
// holds an edited Red ROM, and checks either a complete switch to Yellow or an unchanged snapshot.
// Two smaller tests cover a drop with no ROM open and the earlier drag-enter step, where the
// window decides whether a drag may be dropped at all.
class DropRomTest : public TWindowTestCase {
    Q_OBJECT

private slots:
    void eachKindOfDrop_data() {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("refusal"); // empty: the file opens
        QTest::newRow("a Yellow ROM") << "good" << QString();
        QTest::newRow("a read-only ROM") << "read-only"
                                         << "is read-only";
        QTest::newRow("a folder") << "folder"
                                  << "is a folder";
        QTest::newRow("two ROMs at once") << "two"
                                          << "Please drop one ROM at a time.";
        QTest::newRow("a file of no known game")
            << "not a game"
            << "Invalid ROM. Please select a Pokémon Red, Blue or Yellow ROM.";
        QTest::newRow("a file that is gone") << "missing"
                                             << "No such file";
        QTest::newRow("a web address") << "web"
                                       << "is not a file on this computer";
    }

    void eachKindOfDrop() {
        QFETCH(QString, dropped);
        QFETCH(QString, refusal);
        OpenRom(*w, *dir, fixtures::BuildRom(TGameVersion::Red), "red.gb");
        // This edit leaves the window modified. Without it, opening another ROM would have no
        // reason to ask, and the snapshot would hold no edit to lose.
        PickSpecies(w->Main<QComboBox>("cmbStart2"), SpeciesNamed("Mew"));
        const QStringList before = Snapshot(*w);

        // Written for every row and dropped by default. The "good" row matches none of the
        // branches below, so it drops just this file.
        const fs::path yellow = dir->Write("yellow.gb", fixtures::BuildRom(TGameVersion::Yellow));
        QList<QUrl> urls = FileUrls({PathText(yellow)});
        // Replaces the whole permission set, so no write bit is left. It has to follow the write
        // above.
        if (dropped == QStringLiteral("read-only"))
            fs::permissions(yellow,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (dropped == QStringLiteral("folder")) {
            fs::create_directory(*dir / "roms");
            urls = FileUrls({PathText(*dir / "roms")});
        }
        // Appended, not assigned: the list becomes yellow.gb, blue.gb. Both would open alone, so
        // only their number can be the reason for refusal.
        if (dropped == QStringLiteral("two"))
            urls << QUrl::fromLocalFile(
                PathText(dir->Write("blue.gb", fixtures::BuildRom(TGameVersion::Blue))));
        // The name still ends in .gb, so the contents have to give it away.
        if (dropped == QStringLiteral("not a game"))
            urls = FileUrls({PathText(dir->Write("notes.gb", fixtures::ShortRom(0x200, 'X')))});
        if (dropped == QStringLiteral("missing"))
            urls = FileUrls({PathText(*dir / "gone.gb")});
        if (dropped == QStringLiteral("web"))
            urls = {QUrl(QStringLiteral("https://example.com/yellow.gb"))};

        DropFiles(*w, urls);

        if (refusal.isEmpty()) {
            QCOMPARE(w->dialogs.unsavedAsked.size(), std::size_t(1)); // answered Discard
            QCOMPARE(w->frmMain->RomPath(), PathText(yellow));
            QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Pokémon Yellow"));
            QVERIFY(!w->Main<QWidget>("pnlYellow")->isHidden());
            QCOMPARE(RecentFiles(*w).front(), PathText(yellow));
            QVERIFY(w->dialogs.shown.empty());
            return;
        }
        // Refused before the question: a wrong file costs nothing.
        QVERIFY(w->dialogs.unsavedAsked.empty());
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        // The row holds only a fragment because the message may say more around it, such as the
        // file's name.
        QVERIFY2(w->dialogs.shown[0].text.contains(refusal), qPrintable(w->dialogs.shown[0].text));
        QCOMPARE(Snapshot(*w), before);
        QVERIFY(w->frmMain->isWindowModified());
    }

    void aDropOpensWithNothingOpenToo() {
        const fs::path blue = dir->Write("blue.gb", fixtures::BuildRom(TGameVersion::Blue));
        DropFiles(*w, FileUrls({PathText(blue)}));
        QCOMPARE(w->frmMain->RomPath(), PathText(blue));
        QVERIFY(w->dialogs.unsavedAsked.empty());
        QVERIFY(w->dialogs.shown.empty());
    }

    void onlyDragsOfFilesAreTaken() {
        const auto taken = [this](QMimeData& data) {
            // The event keeps a pointer to the data, so the caller's QMimeData must outlive it.
            QDragEnterEvent enter(QPoint(240, 300), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            // Cleared first, so that a true result can only come from the window's handling.
            enter.setAccepted(false);
            QCoreApplication::sendEvent(w->frmMain.get(), &enter);
            return enter.isAccepted();
        };
        QMimeData text;
        text.setText(QStringLiteral("Charmander"));
        QVERIFY(!taken(text));
        QMimeData files;
        // Neither file is ever written: taking a drag depends on its URLs, not on what is on disk.
        files.setUrls(FileUrls({PathText(*dir / "a.gb"), PathText(*dir / "b.gb")}));
        QVERIFY(taken(files)); // taken, so that the drop can say why it is refused
    }
};

QTEST_MAIN(DropRomTest)
#include "DropRomTest.moc"
