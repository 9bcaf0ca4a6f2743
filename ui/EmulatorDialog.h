// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_EmulatorDialog.h"

#include "Emulator.h"

#include <QDialog>

namespace gauntry {

// File, Play Settings... (and the first Play in Emulator): the emulator's program, typed or
// found with Browse, and the arguments it is given before the copy's path. It says where the
// copies go and that they are removed with their battery saves. OK, or Enter, takes the
// program; Escape cancels.
class TEmulatorDialog : public QDialog, private Ui::TEmulatorDialog {
    Q_OBJECT
public:
    TEmulatorDialog(const TEmulatorChoice& suggested, const QString& copiesFolder,
                    QWidget* parent = nullptr);

    TEmulatorChoice Choice() const;

    void btnBrowseClick();

private:
    void ProgramEdited();
};

} // namespace gauntry
