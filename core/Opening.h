// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a ROM: the whole file into a new image, the game its header names, and whether the
// image is laid out like that English game. Nothing replaces what a front end has open until
// all of it has succeeded.

#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <string>
#include <vector>

namespace gauntry {

struct TOpenedRom {
    TRomImage image;
    TGameVersion version = TGameVersion::None;
    TLayoutReport layout; // not checked for TGameVersion::None
};

// Throws TRomError when the file cannot be read. A readable file of no known game comes back
// with TGameVersion::None, for the front end to refuse in its own way. An empty release table
// saves the pass over the whole file that only tells a release from an edited copy.
TOpenedRom OpenRom(const std::string& path,
                   const std::vector<TKnownRelease>& releases = EnglishReleases());

} // namespace gauntry
