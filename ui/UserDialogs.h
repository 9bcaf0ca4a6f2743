// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every dialog and message box the windows show goes through this one seam. They all block,
// so the windows never call QFileDialog or QMessageBox themselves: the application passes
// the real ones (TQtUserDialogs), the window tests pass answers and record what was shown.

#include "core/Randomize.h"

#include "Emulator.h"

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace gauntry {

// The answers to the question asked before the window drops edits that were never saved.
enum class TUnsavedAnswer { Save, Discard, Cancel };

// The answers to the question asked when another program changed values that the window's
// unsaved edits change too: the window's values, the file's, or neither for now.
enum class TBothChangedAnswer { KeepMine, TakeTheirs, Cancel };

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // The ROM file the user chose, or nothing when they cancelled.
    virtual std::optional<QString> AskRomPath(QWidget* parent) = 0;
    // A warning with a single OK button.
    virtual void Warn(QWidget* parent, const QString& text) = 0;
    // An information box with a single OK button.
    virtual void Inform(QWidget* parent, const QString& caption, const QString& text) = 0;
    // An error the user caused or met: what failed, on which file, and why.
    virtual void ReportError(QWidget* parent, const QString& text) = 0;
    // A Yes/No question whose default is No; true only for an explicit Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // Save, Discard or Cancel, asked before the edits shown would be thrown away. Escape is
    // Cancel.
    virtual TUnsavedAnswer AskSaveEdits(QWidget* parent, const QString& text) = 0;
    // Keep Mine, Take Theirs or Cancel, asked when another program changed the open file
    // where the window's unsaved edits change it too. Escape is Cancel.
    virtual TBothChangedAnswer AskBothChanged(QWidget* parent, const QString& text) = 0;
    // Where Save As writes the ROM, or nothing when cancelled. The dialog asks itself before
    // it names a file that exists.
    virtual std::optional<QString> AskSaveRomPath(QWidget* parent, const QString& suggested) = 0;
    // Where Export Patch writes, the name ending in ".ips" or ".bps" as the chosen filter has
    // it, or nothing when cancelled.
    virtual std::optional<QString> AskPatchPath(QWidget* parent, const QString& suggested) = 0;
    // The draw Edit, Randomize... makes, the dialog showing `suggested` first; nothing when
    // cancelled.
    virtual std::optional<TRandomizeOptions> AskRandomize(QWidget* parent,
                                                          const TRandomizeOptions& suggested) = 0;
    // The emulator File, Play in Emulator starts, the dialog showing `suggested` first and
    // saying that the copies go into `copiesFolder`; nothing when cancelled.
    virtual std::optional<TEmulatorChoice>
    AskEmulator(QWidget* parent, const TEmulatorChoice& suggested, const QString& copiesFolder) = 0;
    // Hands the address to the desktop's web browser; false when none could be started.
    virtual bool OpenAddress(const QUrl& address) = 0;
};

} // namespace gauntry
