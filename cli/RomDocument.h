// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What `gauntry-cli show` and `export` say about an image: every editable value, read through
// the model's readers, as a summary for people or as the JSON document that `apply` takes back.

#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <string>

namespace gauntry::cli {

// The JSON document: format, game, layout, then starters and firstRivalBattle (Red, Blue) or
// yellowOpening (Yellow), then every rival battle of the version's table in table order.
// A species byte that is in no catalogue entry is null. Ends with a newline.
std::string ExportJson(const TRomImage& image, TGameVersion version, const TLayoutReport& layout);

// The readable summary: the game, the starters and first battle or the Yellow opening, the
// layout, then each rival battle with its location, case, offset and members.
std::string ShowText(const TRomImage& image, TGameVersion version, const TLayoutReport& layout);

// One sentence on the layout, such as "unknown: 3 of 128 checked places differ (first at
// 0x03A1ED: 0xFF expected, 0x12 found)".
std::string LayoutSummary(const TLayoutReport& layout);

} // namespace gauntry::cli
