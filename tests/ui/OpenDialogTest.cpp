// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog the user sees, and the files it refuses.

#include "ui/QtUserDialogs.h"
#include "ui/RomPathCheck.h"

#include "fixtures/RomFixture.h"

#include <QFileDialog>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace gauntry;
namespace fs = std::filesystem;

namespace {

// Builds the open dialog without showing it and reads its properties, then runs ReadOnlyRefusal
// against real files in a temporary folder. The refusal test is driven by a table: each row names
// a file arrangement, whether it must be refused, and a phrase the message must contain. The test
// body makes that arrangement on disk and passes the path to the check as text, where an empty
// answer means the file is accepted.
QString PathText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    void offersGameboyRomsUnderItsTitle() {
        // With no parent widget the pointer is the dialog's sole owner, so it is deleted when the
        // test ends.
        std::unique_ptr<QFileDialog> dialog(TQtUserDialogs::CreateOpenRomDialog(nullptr));
        QCOMPARE(dialog->objectName(), QStringLiteral("OpenRomDialog1"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Pokémon Red, Blue or Yellow ROM"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Gameboy ROMs (*.gb *.gbc)")});
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Gameboy ROMs (*.gb *.gbc)"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // One file; a typed name of a file that does not exist comes back like any other.
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(dialog->directory().path().isEmpty() || dialog->selectedFiles().size() <= 1);
    }

    // Qt Test pairs this table with the test of the same name and runs that once per row. The
    // setup strings are matched there by prefix, substring or equality, so a reworded one can fall
    // into another branch unnoticed.
    void refusesFilesItCouldNotSave_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("writable file") << "writable" << false << QString();
        QTest::newRow("read-only file") << "read-only file" << true << "is read-only";
        QTest::newRow("file in a write-protected folder")
            << "read-only folder" << true << "write-protected folder";
        QTest::newRow("new name in a writable folder") << "missing" << false << QString();
        QTest::newRow("new name in a write-protected folder")
            << "missing in read-only folder" << true << "write-protected folder";
    }

    void refusesFilesItCouldNotSave() {
        QFETCH(QString, setup);
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        fixtures::TTempDir dir;
        const fs::path folder = dir / "roms";
        fs::create_directory(folder);
        fs::path rom = folder / "game.gb";
        // "missing in read-only folder" meets both this test and the folder test below: nothing is
        // written, and the folder is then locked.
        if (setup.startsWith(QStringLiteral("missing")))
            rom = folder / "typed.gb";
        else
            fixtures::WriteFile(rom, fixtures::ShortRom(0x200));
        // The mark is set after the file is written, since a read-only file could not be filled.
        if (setup == QStringLiteral("read-only file"))
            fs::permissions(rom,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (setup.contains(QStringLiteral("read-only folder"))) {
#ifdef _WIN32
            // Skips the current row only; the other rows still run.
            QSKIP("Windows keeps a folder from being written by its access list, not by its "
                  "read-only mark; the check reads no access lists and Wine keeps none. A save "
                  "into such a folder fails with an error and leaves the file as it was.");
#endif
            // The folder is locked last, once its file exists. Execute permission stays so that
            // names inside can still be looked up; only writing is taken away.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        }

        const QString refusal = ReadOnlyRefusal(PathText(rom));
        QCOMPARE(!refusal.isEmpty(), refused);
        if (refused) {
            QVERIFY2(refusal.contains(reason), qPrintable(refusal));
            // The message must also name the file, whichever of the two names this row used.
            QVERIFY2(refusal.contains(QStringLiteral("game.gb")) ||
                         refusal.contains(QStringLiteral("typed.gb")),
                     qPrintable(refusal));
        }
    }
};

QTEST_MAIN(OpenDialogTest)
#include "OpenDialogTest.moc"
