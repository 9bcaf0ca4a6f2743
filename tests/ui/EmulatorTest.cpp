// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator offered and how it is called: a desktop entry's Exec line as a program and
// arguments that QProcess::splitCommand gives back word for word, the entry found in the XDG
// folders, and on Linux the desktop's default (asked of a stand-in xdg-mime) unless it is
// Gauntry!, else a known emulator on the PATH.

#include "ui/Emulator.h"

#include "fixtures/RomFixture.h"

#include "GauntryConfig.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace gauntry;

namespace {

// The tests follow the route from a desktop entry to a command: find the entry's file, read its
// Exec line, turn that into a program and arguments, add the ROM's path. Each step is tried alone
// first, on strings or on files in a temporary folder. The last test runs FindEmulator over the
// whole route, with PATH and the XDG folders pointed at that folder. Environment variables belong
// to the whole process, so a guard object puts the old values back.
QString PathText(const std::filesystem::path& path) {
    // UTF-16 keeps names outside the local encoding whole. Forward slashes match what
    // QDir::filePath gives, which the results are compared with.
    return QDir::fromNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// Replaces what the file held. A failure ends the whole run, since later checks would mean nothing
// without the file.
void WriteText(const QString& path, const QString& text, bool program = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // write gives -1 on failure. Empty text writes 0 bytes, which counts as success.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // A search of the PATH passes over files that are not executable.
    if (program)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Sets an environment variable for as long as it lives.
class TEnvironment {
public:
    // The old value is read in the initializers, before the body overwrites it.
    TEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironment() {
        // qgetenv gives an empty array both for an unset variable and for an empty one; had_ tells
        // them apart.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps while the first guard is still in
    // use.
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard, as a literal does.
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class EmulatorTest : public QObject {
    Q_OBJECT

private slots:
    void anExecLineGivesTheProgramAndItsArgumentsWordForWord_data() {
        QTest::addColumn<QString>("exec"); // as written in the file
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("words"); // given before the ROM's path
        QTest::newRow("field code") << "mgba-qt %f"
                                    << "mgba-qt" << QStringList();
        QTest::newRow("quoted path, option, URL list")
            << R"("/opt/My Emu/emu" --fullscreen %U)"
            << "/opt/My Emu/emu" << QStringList{"--fullscreen"};
        // Two layers of escaping come off in turn: the file's own turns \\" into \", then the
        // quoting turns \" into a plain quote.
        QTest::newRow("escaped quotes in a quoted word")
            << R"(emu --title "Say \\"hi\\" now" %f)"
            << "emu" << QStringList{"--title", "Say \"hi\" now"};
        // The doubled sign becomes one, giving --speed=100%, while %F disappears.
        QTest::newRow("percent sign, file list") << "emu --speed=100%% %F"
                                                 << "emu" << QStringList{"--speed=100%"};
        QTest::newRow("deprecated and icon codes") << "emu %i %c %k -v %d"
                                                   << "emu" << QStringList{"-v"};
        QTest::newRow("a wrapper's own words stay")
            << "flatpak run io.mgba.mGBA %f"
            << "flatpak" << QStringList{"run", "io.mgba.mGBA"};
        // An empty program column means that no choice at all is expected.
        QTest::newRow("nothing but a field code") << "%f" << QString() << QStringList();
        QTest::newRow("an empty program") << R"("" %f)" << QString() << QStringList();
    }

    void anExecLineGivesTheProgramAndItsArgumentsWordForWord() {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QFETCH(QStringList, words);
        const std::optional<TEmulatorChoice> choice = ChoiceFromDesktopExec(exec);
        if (program.isEmpty()) {
            QVERIFY(!choice);
            return;
        }
        QVERIFY(choice);
        QCOMPARE(choice->program, program);
        // Blanks and brackets in the path must not split it: it has to arrive as one argument.
        const QString rom = QStringLiteral("/tmp/my game (play 1).gb");
        // The ROM comes last. For the quoted path row the list is --fullscreen, then the ROM's
        // path.
        QCOMPARE(EmulatorArguments(*choice, rom), words << QDir::toNativeSeparators(rom));
    }

    void theExecLineIsTheMainGroups() {
        fixtures::TTempDir dir;
        const QString file = PathText(dir / "emu.desktop");
        // Action groups before and after the main one have an Exec of their own, so taking the
        // first or the last line found would fail. The blanks around the equals sign are not part
        // of the value.
        WriteText(file, QStringLiteral("[Desktop Action Window]\nExec=emu --window %f\n"
                                       "[Desktop Entry]\nName=Emu\nExec = emu --full %f\n"
                                       "[Desktop Action Other]\nExec=other\n"));
        QCOMPARE(DesktopExecLine(file), std::optional<QString>(QStringLiteral("emu --full %f")));
        WriteText(file, QStringLiteral("[Desktop Entry]\nName=Emu\n"));
        // No Exec line gives no value, not an empty string.
        QCOMPARE(DesktopExecLine(file), std::nullopt);
    }

    void theEntryIsFoundInTheFirstFolderThatHoldsIt() {
        fixtures::TTempDir dir;
        const QString first = PathText(dir / "first"), second = PathText(dir / "second"),
                      third = PathText(dir / "third");
        // A hyphen in an entry's id may stand for a subfolder, so vendor-emu.desktop also names
        // vendor/emu.desktop. Folder order decides: the nested file in second wins over the flat
        // one in third.
        WriteText(second + QStringLiteral("/vendor/emu.desktop"), QString());
        WriteText(third + QStringLiteral("/vendor-emu.desktop"), QString());
        const QStringList folders{first, second, third};
        QCOMPARE(FindDesktopFile(QStringLiteral("vendor-emu.desktop"), folders),
                 QDir(second).filePath(QStringLiteral("vendor/emu.desktop")));
        QCOMPARE(FindDesktopFile(QStringLiteral("vendor-emu.desktop"), {third}),
                 QDir(third).filePath(QStringLiteral("vendor-emu.desktop")));
        QCOMPARE(FindDesktopFile(QStringLiteral("other.desktop"), folders), QString());
        // This path does lead to a file that exists, so the empty result shows that an id may not
        // step out of its folder.
        QCOMPARE(FindDesktopFile(QStringLiteral("../third/vendor-emu.desktop"), {second}),
                 QString());
    }

    void theDesktopsDefaultUnlessItIsGauntryElseAKnownEmulator_data() {
        QTest::addColumn<QString>("defaultId"); // what xdg-mime says; "-": no xdg-mime
        QTest::addColumn<QString>("exec");      // the entry's Exec; %1 is the PATH folder
        QTest::addColumn<QStringList>("onPath");
        QTest::addColumn<QString>("program"); // %1 is the PATH folder; empty: none offered
        QTest::addColumn<QString>("arguments");
        const QString ours = QStringLiteral(GAUNTRY_APP_ID) + QStringLiteral(".desktop");
        // sameboy is on the PATH as well, so this shows that the default goes first. "fake emu" is
        // never created, so the offer does not depend on the program being there.
        QTest::newRow("the desktop's default")
            << "vendor-emu.desktop"
            << R"("%1/fake emu" -x %f)" << QStringList{"sameboy"} << "%1/fake emu"
            << "-x";
        QTest::newRow("the default is Gauntry!")
            << ours << "gauntry %f" << QStringList{"sameboy"} << "%1/sameboy" << QString();
        // The entry's id is not Gauntry!'s, so only its Exec line can show what it starts.
        QTest::newRow("the default starts Gauntry!")
            << "vendor-emu.desktop"
            << "gauntry %f" << QStringList{"sameboy"} << "%1/sameboy" << QString();
        // mgba-qt is listed second here but expected, so the preference does not follow the order
        // in which the files are made.
        QTest::newRow("no default, two known emulators")
            << "" << QString() << QStringList{"sameboy", "mgba-qt"} << "%1/mgba-qt" << QString();
        QTest::newRow("nothing at all")
            << "-" << QString() << QStringList() << QString() << QString();
    }

    void theDesktopsDefaultUnlessItIsGauntryElseAKnownEmulator() {
#ifdef Q_OS_WIN
        QSKIP("Windows offers the program associated with .gb, which the desktop decides");
#else
        QFETCH(QString, defaultId);
        QFETCH(QString, exec);
        QFETCH(QStringList, onPath);
        QFETCH(QString, program);
        QFETCH(QString, arguments);
        fixtures::TTempDir dir;
        const QString bin = PathText(dir / "bin");
        QDir().mkpath(bin);
        // The script prints the id only when asked exactly this question. It names its shell by
        // full path and uses only what the shell has built in, so it still runs when PATH holds
        // nothing but bin.
        if (defaultId != QStringLiteral("-"))
            WriteText(bin + QStringLiteral("/xdg-mime"),
                      QStringLiteral("#!/bin/sh\n[ \"$*\" = \"query default "
                                     "application/x-gameboy-rom\" ] && echo '%1'\n")
                          .arg(defaultId),
                      true);
        for (const QString& name : onPath)
            WriteText(bin + QLatin1Char('/') + name, QStringLiteral("#!/bin/sh\n"), true);
        // Stored as vendor/emu.desktop, so the id vendor-emu.desktop has to be resolved through
        // the subfolder. With bin as /t/bin, the first row's line becomes "/t/bin/fake emu" -x %f.
        if (!exec.isEmpty())
            WriteText(PathText(dir / "data/applications/vendor/emu.desktop"),
                      QStringLiteral("[Desktop Entry]\nExec=") +
                          QString(exec).replace(QStringLiteral("%1"), bin));
        // The guards need names: a temporary would restore the variable at the end of its own
        // statement. Replacing PATH altogether hides emulators installed on the machine.
        const TEnvironment path("PATH", bin);
        const TEnvironment home("XDG_DATA_HOME", PathText(dir / "data"));
        // Set to a folder that does not exist, because an unset variable would mean the system's
        // standard folders and their real entries.
        const TEnvironment dirs("XDG_DATA_DIRS", PathText(dir / "none"));

        const std::optional<TEmulatorChoice> offered = FindEmulator();
        if (program.isEmpty()) {
            QVERIFY(!offered);
            return;
        }
        QVERIFY(offered);
        // The expected program gets the same folder put in, so %1/mgba-qt becomes the full path
        // inside bin.
        QCOMPARE(offered->program, program.arg(bin));
        QCOMPARE(offered->arguments, arguments);
#endif
    }
};

QTEST_MAIN(EmulatorTest)
#include "EmulatorTest.moc"
