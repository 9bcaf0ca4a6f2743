// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The emulator that File, Play in Emulator starts: the program and the arguments the user
// typed, and the one the desktop offers when the user has chosen none.

#include <QString>
#include <QStringList>

#include <optional>

namespace gauntry {

struct TEmulatorChoice {
    QString program;   // a path, or a name looked up on the PATH
    QString arguments; // as typed; they come before the ROM's path
    bool operator==(const TEmulatorChoice& other) const {
        return program == other.program && arguments == other.arguments;
    }
};

// What the program is given: the typed arguments split into words as a shell splits them
// (never through a shell), then the ROM's path as one argument.
QStringList EmulatorArguments(const TEmulatorChoice& choice, const QString& romPath);

// Why the program cannot be started as it is named, or empty: a path that leads nowhere or to
// no program, or a name that no folder on the PATH holds.
QString ProgramProblem(const QString& program);

// The emulator the desktop would open a Game Boy ROM with, unless that is this program: on
// Windows the program associated with .gb; elsewhere the desktop's default for
// application/x-gameboy-rom, or else the first of a few known emulators on the PATH. Nothing
// when none is found. May take a moment: it asks the desktop.
std::optional<TEmulatorChoice> FindEmulator();

// The desktop entry's Exec value (as written in the file) as a program and its arguments, with
// its field codes (%f, %U, ...) left out; nothing when it names no program.
std::optional<TEmulatorChoice> ChoiceFromDesktopExec(const QString& exec);
// The Exec value of a desktop entry's main group, or nothing.
std::optional<QString> DesktopExecLine(const QString& desktopFile);
// The file of the desktop entry `id` ("org.example.Emu.desktop") in the first of these
// "applications" folders that holds it, where a '-' in the id may stand for a subfolder.
QString FindDesktopFile(const QString& id, const QStringList& applicationFolders);

} // namespace gauntry
