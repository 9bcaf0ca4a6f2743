// SPDX-License-Identifier: GPL-3.0-or-later
// File, Open Recent: the files last opened or saved, kept in settings across restarts and
// windows, a missing one pruned with a message, and Clear Menu.

#include "WindowHarness.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <filesystem>

using namespace gauntry;
using namespace gauntry::testing;
namespace fs = std::filesystem;

// Drives the main window through opening files and checks what its recent menu then lists. Files
// are written to the test's folder and opened through the menu command with a queued dialog
// answer, or by triggering a recent entry. The results are read back from the menu, the window's
// state, the recorded dialogs and, where persistence matters, the settings. A window has no stored
// list until SetSettings is called, so tests about persistence do that first.
class OpenRecentTest : public TWindowTestCase {
    Q_OBJECT

private:
    // Settings of this test's own, in its folder: never the user's.
    std::unique_ptr<QSettings> Settings() const {
        // Each call makes a new object on the same file, so a later call can check what was stored
        // without going through the window.
        return std::make_unique<QSettings>(PathText(*dir / "settings.ini"), QSettings::IniFormat);
    }

    QString Rom(const std::string& name, TGameVersion version = TGameVersion::Red) const {
        return PathText(dir->Write(name, fixtures::BuildRom(version)));
    }

    void Open(TWindows& window, const QString& path) {
        // The answer is queued before the click, because the open command takes its path from the
        // dialogs.
        window.dialogs.romPaths.push_back(path);
        window.frmMain->mnuOpenClick();
    }

private slots:
    void listsTheFilesOpenedNewestFirstEachOnce() {
        const QString a = Rom("a.gb"), b = Rom("b & c.gb"), c = Rom("c.gb", TGameVersion::Blue);
        QVERIFY(!w->Main<QMenu>("mnuOpenRecent")->menuAction()->isEnabled());
        // Opening a again moves it instead of adding it twice: c, b, a becomes a, c, b.
        for (const QString& path : {a, b, c, a})
            Open(*w, path);

        QCOMPARE(RecentFiles(*w), (QStringList{a, c, b}));
        QVERIFY(w->Main<QMenu>("mnuOpenRecent")->menuAction()->isEnabled());
        // Numbered as their mnemonics, the path whole, an ampersand shown as itself.
        QCOMPARE(RecentEntry(*w, a)->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(a));
        // Only the path has its ampersands doubled; the one before the 3 must stay single to mark
        // the mnemonic. b is third in the list, hence the 3.
        QCOMPARE(RecentEntry(*w, b)->text(),
                 QStringLiteral("&3 ") + QDir::toNativeSeparators(b).replace(QStringLiteral("&"),
                                                                             QStringLiteral("&&")));
        // Then Clear Menu, after a line.
        const QList<QAction*> entries = w->Main<QMenu>("mnuOpenRecent")->actions();
        // Three files, the separator and Clear Menu make five, so the last two sit at indexes 3
        // and 4.
        QCOMPARE(entries.size(), 5);
        QVERIFY(entries[3]->isSeparator());
        QCOMPARE(entries[4], w->Main<QAction>("mnuClearRecent"));

        // An entry opens its file and moves it to the front. c is the only Blue game here, so the
        // status panel shows that it was really loaded.
        RecentEntry(*w, c)->trigger();
        QCOMPARE(w->frmMain->RomPath(), c);
        QCOMPARE(w->frmMain->StatusPanel(2)->text(), QStringLiteral("Pokémon Blue"));
        QCOMPARE(RecentFiles(*w), (QStringList{c, a, b}));
    }

    void keepsTheEightNewest() {
        QStringList opened;
        for (int k = 0; k < 10; ++k) {
            // Prepending keeps the expected list newest first: rom9 down to rom0. The first eight
            // are rom9 to rom2, so rom0 and rom1 must have dropped out.
            opened.prepend(Rom("rom" + std::to_string(k) + ".gb"));
            Open(*w, opened.front());
        }
        QCOMPARE(RecentFiles(*w), opened.mid(0, 8));
    }

    void survivesARestartAndIsSharedBetweenWindows() {
        const QString a = Rom("a.gb"), b = Rom("b.gb"), c = Rom("c.gb");
        {
            const auto settings = Settings();
            w->frmMain->SetSettings(*settings);
            Open(*w, a);
            // A second window on the same settings, as a second copy of the program.
            TWindows second;
            const auto itsSettings = Settings();
            second.frmMain->SetSettings(*itsSettings);
            Open(second, b);
            // This window opened a before the second one added b. Its next save must keep b rather
            // than write back only its own files, and the second window must show c, which it
            // never opened.
            Open(*w, c);
            QCOMPARE(RecentFiles(second), (QStringList{c, b, a}));
            // Destroying the window plays the part of quitting, so the list in the next one can
            // come only from the settings.
            w.reset();
        }
        w = std::make_unique<TWindows>();
        const auto settings = Settings();
        QVERIFY(RecentFiles(*w).isEmpty()); // nothing until the window is given its settings
        w->frmMain->SetSettings(*settings);
        QCOMPARE(RecentFiles(*w), (QStringList{c, b, a}));
        RecentEntry(*w, b)->trigger();
        QCOMPARE(w->frmMain->RomPath(), b);
        QVERIFY(w->dialogs.shown.empty());
    }

    void aFileThatNoLongerExistsIsRemovedWithAMessage() {
        const QString a = Rom("gone.gb"), b = Rom("kept.gb");
        auto settings = Settings();
        w->frmMain->SetSettings(*settings);
        Open(*w, a);
        Open(*w, b);
        // The file goes only after both were opened, so its entry is still listed while b is the
        // open file.
        fs::remove(a.toStdString());
        // Taken before the click, to show that a failed open leaves b and the window as they were.
        const QStringList before = Snapshot(*w);

        RecentEntry(*w, a)->trigger();

        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QCOMPARE(w->dialogs.shown[0].kind, TShownMessage::Kind::Warning);
        QCOMPARE(w->dialogs.shown[0].text,
                 QStringLiteral("\"%1\" no longer exists. It has been removed from the recent "
                                "files.")
                     .arg(QDir::toNativeSeparators(a)));
        QCOMPARE(RecentFiles(*w), QStringList{b});
        QCOMPARE(Snapshot(*w), before);
        // Read through a new settings object, so the removal is checked in what was stored and not
        // just in the menu.
        settings = Settings();
        QCOMPARE(settings->value(QStringLiteral("RecentFiles")).toStringList(), QStringList{b});
    }

    void clearMenuEmptiesTheList() {
        auto settings = Settings();
        w->frmMain->SetSettings(*settings);
        Open(*w, Rom("a.gb"));
        w->Main<QAction>("mnuClearRecent")->trigger();
        QVERIFY(RecentFiles(*w).isEmpty());
        QVERIFY(!w->Main<QMenu>("mnuOpenRecent")->menuAction()->isEnabled());
        settings = Settings();
        QVERIFY(settings->value(QStringLiteral("RecentFiles")).toStringList().isEmpty());
        // The file itself stays open.
        QVERIFY(w->frmMain->Image());
    }

    void aFileThatWouldBeRefusedCostsNoEditsAndNoQuestion_data() {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("message");
        // The first column picks how the file is spoiled, the second a phrase its warning must
        // contain.
        QTest::newRow("made read-only") << "read-only"
                                        << "is read-only";
        QTest::newRow("no longer a game") << "not a game"
                                          << "Invalid ROM.";
    }

    void aFileThatWouldBeRefusedCostsNoEditsAndNoQuestion() {
        QFETCH(QString, why);
        QFETCH(QString, message);
        const QString other = Rom("other.gb");
        // Opened first so that it is in the recent list, then replaced by open.gb as the current
        // file.
        Open(*w, other);
        Open(*w, Rom("open.gb"));
        // An unsaved edit gives the window something to lose; without it, no question would be
        // expected anyway.
        PickSpecies(w->Main<QComboBox>("cmbStart1"), SpeciesNamed("Mew"));
        // The file is spoiled on disk after it was listed, so the refusal has to come from looking
        // at it again on the click. The second case overwrites it with 0x200 (512) bytes made with
        // 'X'.
        if (why == QStringLiteral("read-only"))
            fs::permissions(other.toStdString(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        else
            dir->Write("other.gb", fixtures::ShortRom(0x200, 'X'));
        const QStringList before = Snapshot(*w);

        RecentEntry(*w, other)->trigger();

        // The file must be checked before the question about unsaved edits. In the other order the
        // user could give up the edits for a file that then fails to open.
        QVERIFY(w->dialogs.unsavedAsked.empty());
        QCOMPARE(w->dialogs.shown.size(), std::size_t(1));
        QVERIFY2(w->dialogs.shown[0].text.contains(message), qPrintable(w->dialogs.shown[0].text));
        QCOMPARE(Snapshot(*w), before);
        // The edit is still pending, so the refusal neither saved nor dropped it.
        QVERIFY(w->frmMain->isWindowModified());
    }
};

QTEST_MAIN(OpenRecentTest)
#include "OpenRecentTest.moc"
