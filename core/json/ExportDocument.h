// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The document of every editable value of an image, read through the model's readers: what
// `gauntry-cli export` writes, what the web page shows, and what ParseEdits takes back.

#include "JsonText.h"
#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <string>

namespace gauntry {

// Format, game, layout, then starters and firstRivalBattle (Red, Blue) or yellowOpening
// (Yellow), then every rival battle of the version's table in table order. A species byte
// that is in no catalogue entry is null. Ends with a newline.
std::string ExportJson(const TRomImage& image, TGameVersion version, const TLayoutReport& layout);

// The same document as a value, for a front end that hands it on without printing it.
TJson ExportDocument(const TRomImage& image, TGameVersion version, const TLayoutReport& layout);

} // namespace gauntry
