// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the user meets it, offscreen, with every dialog answered through a seam
// of our own: Open is handed a path, message boxes are recorded, nothing blocks.

#include "ui/Unit1.h"
#include "ui/WindowHarness.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <vector>

namespace gauntry::reliability {

// The window tests' recording seam: Open is handed the queued paths, every message box is
// recorded, and every question is answered No.
using TMessage = testing::TShownMessage;
using TScriptedDialogs = testing::TRecordingDialogs;
using testing::PathText;

struct TWindow {
    TWindow();
    ~TWindow();
    TScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> frmMain;

    // File, Open ROM... with this file chosen.
    void Open(const std::filesystem::path& path);
    void Save() { frmMain->mnuSaveClick(); }

    // The first rival battle's case 1 level on the starter tab: an edit the user can make
    // on any Red or Blue ROM, written at 0x3A1E4.
    void SetFirstBattleLevel(int level);
    int FirstBattleLevel() const;

    // What the user can see, and the state behind it, one line each.
    QStringList State() const;
};

inline constexpr std::int32_t FirstBattleLevelSite = 0x3A1E4;

} // namespace gauntry::reliability
