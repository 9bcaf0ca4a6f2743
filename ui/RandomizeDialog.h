// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_RandomizeDialog.h"

#include "core/Randomize.h"

#include <QDialog>
#include <QValidator>

namespace gauntry {

// A seed as the user types it: digits that make a number up to 18446744073709551615; an empty
// field is not yet a seed. Anything else is refused as it is typed.
class TSeedValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& position) const override;
};

// Edit, Randomize...: the seed (shown, editable, or a new one at a click), the rule for the
// starters and the change to the rival's levels. OK, or Enter, takes the draw; Escape cancels.
class TRandomizeDialog : public QDialog, private Ui::TRandomizeDialog {
    Q_OBJECT
public:
    explicit TRandomizeDialog(const TRandomizeOptions& suggested, QWidget* parent = nullptr);

    // What the dialog shows; the seed only while the field holds one.
    TRandomizeOptions Options() const;

    void btnNewSeedClick();

private:
    void SeedEdited();
    void RuleChosen();
};

} // namespace gauntry
