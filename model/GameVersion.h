// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RomImage.h"

#include <string_view>

namespace gauntry {

enum class TGameVersion { None, Red, Blue, Yellow };

// The byte of the cartridge header's title that names the game.
inline constexpr std::int32_t VersionByteOffset = 0x13C;

// Reads the one byte at 0x13C: 'B' Blue, 'R' Red, 'Y' Yellow, anything else (or no byte) None.
TGameVersion DetectVersion(const TRomImage& image);

// "Pokémon Red", "Pokémon Blue", "Pokémon Yellow", or empty for None (UTF-8).
std::string_view VersionDisplayName(TGameVersion version);

// The version a display name names: None for empty or unknown text.
TGameVersion VersionFromDisplayName(std::string_view name);

// Yellow has tables of its own; every other version uses the Red and Blue ones.
inline bool IsYellow(TGameVersion version) {
    return version == TGameVersion::Yellow;
}

} // namespace gauntry
