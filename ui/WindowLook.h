// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace gauntry {

// The maker's one-line copyright notice, as the build sets it.
QString CopyrightNotice();

// "Calibri", 13 pixels high; where it is missing, its metric twin Carlito stands in: the
// system's, or the one the window carries.
QFont WindowFont();

// A picture from the window layer's resources, read by the decoder of its format. Read by its
// name alone, a picture is first offered to every image plugin the system has, each loaded to
// look at it, which costs more than decoding all of the window's pictures.
QPixmap Picture(const QString& resource, const char* format = "png");

// The application's icon, which every window of it shows: MAINICON, as on Windows.
QIcon ApplicationIcon();

// Registers the pictures the forms load. The window layer is a static library, so the
// linker would drop its resources unless someone asks for them by name.
void InitUiResources();

} // namespace gauntry
