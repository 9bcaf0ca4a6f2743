// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: name the application, give it its icon, make and show the main window, give it its
// settings, open a ROM named on the command line, and run the event loop until the main window
// closes. Played copies that earlier runs left are removed meanwhile.

#include "model/FileSystem.h"
#include "ui/PlaySession.h"
#include "ui/QtUserDialogs.h"
#include "ui/Unit1.h"
#include "ui/WindowLook.h"

#include "GauntryConfig.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QThreadPool>

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX // MinGW's C++ library defines it already
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

QString ProductName() {
    return QString::fromUtf8(GAUNTRY_PRODUCT_NAME);
}

// A GUI program on Windows has no console of its own: print into the one it was started from.
void UseParentConsole() {
#ifdef _WIN32
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        (void)std::freopen("CONOUT$", "w", stdout);
#endif
}

// --version and --help answer without a display, so they are handled before Qt starts.
bool AnswerWithoutWindow(int argc, char** argv, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        const bool version =
            std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0;
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (version || help)
            UseParentConsole();
        if (version) {
            std::printf("%s %s\n%s\n", GAUNTRY_PRODUCT_NAME, GAUNTRY_VERSION, GAUNTRY_LICENCE_LINE);
            exitCode = 0;
            return true;
        }
        if (help) {
            std::printf("Usage: %s [ROM]\n"
                        "Edits the starters and rival battles of a Pokemon Red, Blue or Yellow "
                        "ROM.\n\n"
                        "  ROM            a .gb or .gbc file to open at start\n"
                        "  -h, --help     show this help\n"
                        "  -v, --version  show the name and version\n",
                        argv[0]);
            exitCode = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    gauntry::IgnoreFileSizeLimitSignal();
#endif
    int exitCode = 0;
    if (AnswerWithoutWindow(argc, argv, exitCode))
        return exitCode;

    QApplication app(argc, argv);
    // The display name follows the application name. Setting it as well would make Qt append
    // " — Gauntry!" to the main window's caption.
    QApplication::setApplicationName(ProductName());
    // Ties the window to the installed desktop entry, for its icon and name in docks and
    // task switchers.
    QApplication::setDesktopFileName(QStringLiteral(GAUNTRY_APP_ID));
    QApplication::setApplicationVersion(QStringLiteral(GAUNTRY_VERSION));
    QApplication::setOrganizationName(QStringLiteral(GAUNTRY_COMPANY_NAME));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ROM"),
                                 QStringLiteral("A .gb or .gbc file to open at start."));
    parser.process(app);

    // The icon first: the main window has none of its own and shows the application's.
    QApplication::setWindowIcon(gauntry::ApplicationIcon());

    gauntry::TQtUserDialogs dialogs;
    gauntry::TfrmMain frmMain(dialogs);
    frmMain.show();
    // Open Recent's list, under the organisation and application names set above. Read once the
    // window is on its way to the screen, and before anything the user does reaches it: only
    // the menus show it.
    QSettings settings;
    frmMain.SetSettings(settings);
    // Copies that earlier runs played and left behind, away from the window's start.
    QThreadPool::globalInstance()->start(
        [] { gauntry::TPlaySession::RemoveLeftBehind(gauntry::TPlaySession::DefaultRoot()); });
    const QStringList roms = parser.positionalArguments();
    if (!roms.isEmpty())
        frmMain.OpenRomFromCommandLine(roms.first());
    return app.exec();
}
