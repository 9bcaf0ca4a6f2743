// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace gauntry {

// Why a chosen ROM path may not be edited, or empty text when it may. Saving writes a new
// file beside the ROM and renames it over, so a read-only file or a write-protected folder
// would let the user edit for nothing. Read-only means no write permission for us, or none
// for anyone: the second still holds when the editor runs with rights that ignore the first.
QString ReadOnlyRefusal(const QString& path);

} // namespace gauntry
