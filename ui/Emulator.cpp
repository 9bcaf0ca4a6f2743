// SPDX-License-Identifier: GPL-3.0-or-later
#include "Emulator.h"

#include "PathText.h"

#include "GauntryConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shlwapi.h>
#endif

namespace gauntry {

namespace {

// A backslash counts as a separator only where the platform uses it, so on Linux a name holding
// one is still looked up on the PATH.
bool IsPath(const QString& program) {
    return program.contains(QLatin1Char('/')) || program.contains(QDir::separator());
}

// Whether the program is this editor, which would only open the copy as a ROM to edit.
bool IsThisProgram(const QString& program) {
    // A bare name is resolved through the PATH first, so that the comparisons below look at a real
    // file. One that is not found is still compared by its name.
    const QString found = IsPath(program) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo file(found.isEmpty() ? program : found);
    if (file.completeBaseName().compare(QStringLiteral("gauntry"), Qt::CaseInsensitive) == 0)
        return true;
    // Equal by their canonical paths, and on Windows without regard to case.
    return file.exists() && file == QFileInfo(QCoreApplication::applicationFilePath());
}

// The words as QProcess::splitCommand gives them back: quoted where they hold a space, with
// each quote written three times.
QString JoinedForSplit(const QStringList& words) {
    QStringList written;
    for (QString word : words) {
        const bool spaced =
            std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isSpace(); });
        // The tripled quotes go in before the outer pair, which must stay single to open and close
        // the word: say "hi" becomes "say """hi"""".
        word.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
        written << (spaced ? QLatin1Char('"') + word + QLatin1Char('"') : word);
    }
    return written.join(QLatin1Char(' '));
}

// The Exec value's words as the desktop entry format has them: the escapes of a string value
// (\s, \n, \t, \r, \\) first, then words apart at spaces, where double quotes keep spaces and
// a backslash in them takes the next character as it is.
QStringList ExecWords(const QString& exec) {
    // The two passes must stay apart, since each takes its own layer of backslashes: four in the
    // file are two after this loop, and one after the second if they stand inside quotes.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (exec[i] != QLatin1Char('\\') || i + 1 == exec.size()) {
            value += exec[i];
            continue;
        }
        const QChar next = exec[++i];
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else
            value += QLatin1Char('\\') + next; // kept for the quoting rules below
    }

    QStringList words;
    QString word;
    // Kept apart from whether the word is empty, so that a quoted "" counts as a word while a run
    // of spaces adds none.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < value.size())
                word += value[++i];
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            // Quotes may open in the middle of a word: a"b c"d is the one word ab cd.
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space after it to end it. A quote left open also ends here, with what
    // was read so far.
    if (inWord)
        words << word;
    return words;
}

// A word without its field codes: a code alone is no word at all, "%%" is "%".
std::optional<QString> WithoutFieldCodes(const QString& word) {
    static const QString codes = QStringLiteral("fFuUdDnNickvm");
    QString kept;
    bool hadCode = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] == QLatin1Char('%') && i + 1 < word.size()) {
            // Taking the code's character here keeps "%%f" from being read as a code: it gives
            // "%f". An unknown code stays as written, and so does a lone "%" at the end.
            const QChar code = word[++i];
            if (code == QLatin1Char('%'))
                kept += code;
            else if (codes.contains(code))
                hadCode = true;
            else
                kept += QLatin1Char('%') + code;
            continue;
        }
        kept += word[i];
    }
    // Only a word that a code left empty is dropped. One written as "" comes back empty, which is
    // why ChoiceFromDesktopExec also tests its first word for that.
    if (hadCode && kept.isEmpty())
        return std::nullopt;
    return kept;
}

#ifdef Q_OS_WIN
std::optional<TEmulatorChoice> AssociatedEmulator() {
    wchar_t program[MAX_PATH * 4];
    // The size is counted in characters, not bytes, as the call expects.
    DWORD size = sizeof program / sizeof program[0];
    // With these flags a path too long for the buffer fails instead of coming back cut short, and
    // an extension nobody has registered does not fall back to the handler for unknown types.
    if (AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE,
                          L".gb", nullptr, program, &size) != S_OK)
        return std::nullopt;
    const QString path = QDir::fromNativeSeparators(QString::fromWCharArray(program));
    if (path.isEmpty() || IsThisProgram(path))
        return std::nullopt;
    return TEmulatorChoice{path, QString()};
}
#else
std::optional<TEmulatorChoice> DesktopDefaultEmulator() {
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    // If xdg-mime is not installed, waitForFinished returns false just as it does on a timeout,
    // and both count as no default. The wait blocks the calling thread.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("application/x-gameboy-rom")});
    // A shell script that reads a few small files: far less than this, unless the desktop hangs,
    // and then the user types a program.
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return std::nullopt;
    // With no default set the output is empty, and the test for ".desktop" below turns it away.
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput())
                           .section(QLatin1Char('\n'), 0, 0)
                           .trimmed();
    if (!id.endsWith(QStringLiteral(".desktop")) ||
        id == QStringLiteral(GAUNTRY_APP_ID) + QStringLiteral(".desktop"))
        return std::nullopt;
    const QString file = FindDesktopFile(
        id, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    const std::optional<QString> exec = file.isEmpty() ? std::nullopt : DesktopExecLine(file);
    if (!exec)
        return std::nullopt;
    std::optional<TEmulatorChoice> choice = ChoiceFromDesktopExec(*exec);
    // An entry with another id may still start this editor, so the program itself is checked as
    // well as the id.
    if (!choice || IsThisProgram(choice->program))
        return std::nullopt;
    return choice;
}
#endif

} // namespace

QStringList EmulatorArguments(const TEmulatorChoice& choice, const QString& romPath) {
    // The ROM's path is added after the split, as one argument of its own, so spaces or quotes in
    // it need no quoting.
    return QProcess::splitCommand(choice.arguments) << QDir::toNativeSeparators(romPath);
}

// Gives the reason the program cannot be run, worded for people, or an empty string where none was
// found.
QString ProgramProblem(const QString& program) {
    if (program.trimmed().isEmpty())
        return QStringLiteral("no program is named");
    if (!IsPath(program)) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QStringLiteral("no folder on the PATH holds a program called %1")
                .arg(Quoted(program));
        return QString();
    }
    const QFileInfo file(program);
    if (!file.exists())
        return QStringLiteral("%1 does not exist").arg(Quoted(program));
    // This comes before the test for permission, because on Unix a folder that may be entered also
    // counts as executable.
    if (file.isDir())
        return QStringLiteral("%1 is a folder").arg(Quoted(program));
    if (!file.isExecutable())
        return QStringLiteral("%1 is not a program that may be run").arg(Quoted(program));
    return QString();
}

std::optional<TEmulatorChoice> FindEmulator() {
#ifdef Q_OS_WIN
    return AssociatedEmulator();
#else
    // The user's own default wins; the names below are tried in order only when there is none that
    // can be used.
    if (std::optional<TEmulatorChoice> choice = DesktopDefaultEmulator())
        return choice;
    for (const char* name : {"mgba-qt", "mgba", "sameboy", "gambatte_qt"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return TEmulatorChoice{found, QString()};
    }
    return std::nullopt;
#endif
}

std::optional<TEmulatorChoice> ChoiceFromDesktopExec(const QString& exec) {
    QStringList words;
    for (const QString& word : ExecWords(exec))
        if (std::optional<QString> kept = WithoutFieldCodes(word))
            words << *kept;
    if (words.isEmpty() || words.front().isEmpty())
        return std::nullopt;
    // The first word is the program and the rest become one string that EmulatorArguments can
    // split again: emu -x "a b" %f gives the program emu and the arguments -x "a b".
    const QString program = words.takeFirst();
    return TEmulatorChoice{program, JoinedForSplit(words)};
}

std::optional<QString> DesktopExecLine(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool mainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Set anew at each header, so that the Exec lines of other groups, such as a desktop
            // action's, are passed over.
            mainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // The line is cut at its first '=', so later ones stay in the value. The whole key is
        // compared, which leaves out TryExec.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (mainGroup && equals > 0 && line.left(equals).trimmed() == QStringLiteral("Exec"))
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

namespace {

// The file `rest` names in `folder`, where each '-' may also stand for a subfolder.
QString FindIdIn(const QDir& folder, const QString& rest) {
    if (QFileInfo(folder.filePath(rest)).isFile())
        return folder.filePath(rest);
    // For a-b-c.desktop the order is the file itself, a/b-c.desktop, a/b/c.desktop, then
    // a-b/c.desktop. A dash at the very start ends the search, so no subfolder has an empty name,
    // and each call gets a shorter rest.
    for (qsizetype dash = rest.indexOf(QLatin1Char('-')); dash > 0;
         dash = rest.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString sub = rest.left(dash);
        if (QFileInfo(folder.filePath(sub)).isDir()) {
            QString found = FindIdIn(QDir(folder.filePath(sub)), rest.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

QString FindDesktopFile(const QString& id, const QStringList& applicationFolders) {
    // An id is a name, not a path: with a separator in it, it could point outside the application
    // folders.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')))
        return QString();
    // The first folder that holds the id wins, so the caller's order decides which of two entries
    // with one id is used.
    for (const QString& folder : applicationFolders) {
        const QString found = FindIdIn(QDir(folder), id);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace gauntry
