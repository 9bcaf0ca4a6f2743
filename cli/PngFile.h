// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A species' picture as a PNG file's bytes, written by libpng: one pixel for each Game Boy
// pixel, its four shades as a palette of the species' four colours. The same picture gives
// the same bytes on every system the tool is built for.

#include "model/Pictures.h"

#include <cstdint>
#include <vector>

namespace gauntry::cli {

// Throws std::runtime_error when libpng fails (out of memory, mostly).
std::vector<std::uint8_t> PngOfPicture(const TSpeciesPicture& picture);

} // namespace gauntry::cli
