// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a ROM: the whole file into a new image, the game its header names, and whether the
// image is laid out like that English game. Nothing replaces what a front end has open until
// all of it has succeeded.

#include "model/GameVersion.h"
#include "model/LayoutCheck.h"
#include "model/RomImage.h"

#include <cstdint>
#include <optional>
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

// The same for bytes that a front end has read itself, as the web page reads through the
// browser.
TOpenedRom OpenRomImage(TRomImage image,
                        const std::vector<TKnownRelease>& releases = EnglishReleases());

// What OpenRom would say of a file of `size` bytes, from its size alone, or nothing: "Cannot
// open "red.gb": it is 9.0 MiB, larger than any Game Boy ROM (at most 8 MiB)".
std::optional<std::string> RomSizeRefusal(const std::string& name, std::uint64_t size);

// What OpenRom says of a file that could not be read, for the reason a front end was given.
std::string ReadFailure(const std::string& name, const std::string& reason);

} // namespace gauntry
