// SPDX-License-Identifier: GPL-3.0-or-later
// Photographs the main window for the manual; scripts/screenshots runs it under Xvfb:
//
//   window-screenshots red|blue|yellow ROM FOLDER
//
// opens ROM, a fixture of that game, as File, Open ROM does, and writes two pictures into
// FOLDER: window-starters.png (the Starter Pokémon tab) and window-rival-battles.png (the Rival
// Battles tab at Indigo Plateau, case 1). The unedited fixture stands for the release, so that
// the window meets a known layout, as it would with a real game. The window must ask nothing:
// a dialog it would show is named on standard error, and the exit code is 1.

#include "ui/Unit1.h"
#include "ui/UserDialogs.h"
#include "ui/WindowLook.h"

#include "fixtures/LayoutFixture.h"
#include "fixtures/RomFixture.h"

#include "GauntryConfig.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using namespace gauntry;

// Every dialog is a fault here: the pictures show the window as it opens a good file.
class TNoDialogs : public TUserDialogs {
public:
    QStringList asked;

    std::optional<QString> AskRomPath(QWidget*) override { return Ask(QStringLiteral("a ROM")); }
    void Warn(QWidget*, const QString& text) override { Ask(text); }
    void Inform(QWidget*, const QString&, const QString& text) override { Ask(text); }
    void ReportError(QWidget*, const QString& text) override { Ask(text); }
    bool AskYesNo(QWidget*, const QString& text) override { return Ask(text), false; }
    TUnsavedAnswer AskSaveEdits(QWidget*, const QString& text) override {
        return Ask(text), TUnsavedAnswer::Cancel;
    }
    TBothChangedAnswer AskBothChanged(QWidget*, const QString& text) override {
        return Ask(text), TBothChangedAnswer::Cancel;
    }
    std::optional<QString> AskSaveRomPath(QWidget*, const QString&) override {
        return Ask(QStringLiteral("where to save"));
    }
    std::optional<QString> AskPatchPath(QWidget*, const QString&) override {
        return Ask(QStringLiteral("where to write a patch"));
    }
    std::optional<TRandomizeOptions> AskRandomize(QWidget*, const TRandomizeOptions&) override {
        return Ask(QStringLiteral("a draw")), std::nullopt;
    }
    std::optional<TEmulatorChoice> AskEmulator(QWidget*, const TEmulatorChoice&,
                                               const QString&) override {
        return Ask(QStringLiteral("an emulator")), std::nullopt;
    }
    bool OpenAddress(const QUrl& address) override { return Ask(address.toString()), false; }

private:
    std::nullopt_t Ask(const QString& what) {
        asked << what;
        return std::nullopt;
    }
};

bool Photograph(QWidget& window, const QString& file) {
    QApplication::processEvents();
    if (window.grab().save(file, "PNG"))
        return true;
    std::fprintf(stderr, "window-screenshots: cannot write \"%s\"\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        TGameVersion version;
    } games[] = {
        {"red", TGameVersion::Red}, {"blue", TGameVersion::Blue}, {"yellow", TGameVersion::Yellow}};
    const auto* game =
        argc == 4 ? std::find_if(std::begin(games), std::end(games),
                                 [&](const auto& g) { return std::strcmp(argv[1], g.name) == 0; })
                  : std::end(games);
    if (game == std::end(games)) {
        std::fprintf(stderr, "Usage: window-screenshots red|blue|yellow ROM FOLDER\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(GAUNTRY_PRODUCT_NAME));
    QApplication::setWindowIcon(ApplicationIcon());
    const QString rom = QString::fromLocal8Bit(argv[2]);
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "window-screenshots: cannot make the folder \"%s\"\n", argv[3]);
        return 1;
    }

    // No settings: the window keeps Open Recent to itself, and the user's list stays as it is.
    TNoDialogs dialogs;
    TfrmMain window(dialogs);
    window.SetKnownReleases(
        fixtures::ReleaseTableFor(fixtures::BuildRom(game->version), game->version));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window-screenshots: the window never showed on the display\n");
        return 1;
    }
    window.OpenRomFile(rom);
    bool written = dialogs.asked.isEmpty() && window.Image().has_value() &&
                   Photograph(window, folder.filePath(QStringLiteral("window-starters.png")));

    // As a user picks it: the tab, then the battle; the first case stays chosen.
    window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    window.findChild<QListWidget*>(QStringLiteral("lstLocation"))->setCurrentRow(6);
    written = written && dialogs.asked.isEmpty() &&
              Photograph(window, folder.filePath(QStringLiteral("window-rival-battles.png")));

    for (const QString& what : dialogs.asked)
        std::fprintf(stderr, "window-screenshots: the window asked or said: %s\n",
                     qPrintable(what));
    if (!window.Image())
        std::fprintf(stderr, "window-screenshots: \"%s\" was not opened\n", qPrintable(rom));
    return written ? 0 : 1;
}
