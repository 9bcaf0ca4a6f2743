// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace gauntry {

// The maker's one-line copyright notice, as the build sets it.
QString CopyrightNotice();

// "Calibri", 13 pixels high; where it is missing, its metric twin Carlito, which the window
// carries, stands in.
QFont WindowFont();

// Registers the pictures the forms load. The window layer is a static library, so the
// linker would drop its resources unless someone asks for them by name.
void InitUiResources();

} // namespace gauntry
