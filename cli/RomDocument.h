// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What `gauntry-cli show` says about an image: every editable value, read through the model's
// readers, as a summary for people. The JSON document that `export` writes is the core's
// (core/json/ExportDocument.h).

#include "core/json/ExportDocument.h"
#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <string>

namespace gauntry::cli {

// The readable summary: the game, the starters and first battle or the Yellow opening, the
// layout, then each rival battle with its location, case, offset and members.
std::string ShowText(const TRomImage& image, TGameVersion version, const TLayoutReport& layout);

// One sentence on the layout, such as "unknown: 3 of 128 checked places differ (first at
// 0x03A1ED: 0xFF expected, 0x12 found)".
std::string LayoutSummary(const TLayoutReport& layout);

} // namespace gauntry::cli
