// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowLook.h"

#include <QWidget>

namespace gauntry {

// A page of the main window's tabs, in the window font from the start. The form makes a page
// without a parent and gives it one only once its controls are made: made in another font,
// every control would lay out its text twice, and each species list would make its drop-down
// list at once to follow the change of font.
class TWindowPage : public QWidget {
public:
    explicit TWindowPage(QWidget* parent = nullptr) : QWidget(parent) { setFont(WindowFont()); }
};

} // namespace gauntry
