// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A species list (the form's species combos are of this class): its drop-down list shows each
// species' picture beside its name, and its tool tip the chosen species at twice the game's
// size with its name and Pokédex number, both from the file that is open. The closed combo
// shows the name alone, whole, in its fixed width. Until a list first drops down or a tool tip
// is first asked for, it is a plain combo: no picture is decoded and no list made.

#include <QComboBox>

namespace gauntry {

class TSpeciesPictures;

class TSpeciesCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TSpeciesCombo(QWidget* parent = nullptr);

    // Where the pictures come from; without them the combo shows names only.
    void SetPictures(TSpeciesPictures* pictures) { pictures_ = pictures; }

    void showPopup() override;

protected:
    bool event(QEvent* event) override;

private:
    TSpeciesPictures* pictures_ = nullptr;
    bool delegateSet_ = false;
};

} // namespace gauntry
