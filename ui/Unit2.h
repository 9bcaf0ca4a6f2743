// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_Unit2.h"

#include <QDialog>

namespace gauntry {

class TUserDialogs;

// The About window: name, version, notice, thanks, and a link to the homepage. It is made
// the first time the user asks for it, then hidden and shown again as often as the user asks;
// it never changes.
class TfrmAbout : public QDialog, private Ui::TfrmAbout {
    Q_OBJECT
public:
    explicit TfrmAbout(TUserDialogs& dialogs, QWidget* parent = nullptr);

    void btnOKClick();
    void txtURLClick();

private:
    TUserDialogs& dialogs_;
};

} // namespace gauntry
