// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StarterSites.h"

namespace gauntry {

// Pokémon Yellow's opening: what Oak catches, who follows the hero, and both starters.
struct TYellowOpening {
    TLevelSpecies oakCatch{};
    int following = NoSpecies;
    std::optional<std::uint8_t> storedFollowing; // the byte as stored, plus 1
    TLevelSpecies heroStarter{};
    TLevelSpecies rivalStarter{};
};

// clang-format off
struct TYellowOpeningSites {
    // in the order written, each with the byte before it: 0x3E load, 0xFE compare
    TSite oakSpecies       = {0x18F19, 0x3E};
    TSite following        = {0xFCDC9, 0xFE}; // holds the species byte plus 1
    TSite heroSpecies      = {0x1CB41, 0x3E}; // read here; written here and at heroSpecies2
    TSite heroSpecies2     = {0x1CB66, 0x3E};
    std::int32_t rivalSpecies = 0x3A28A;
    TSite oakLevel         = {0x18F1E, 0x3E};
    TSite heroLevel        = {0x1CB61, 0x3E};
    TSite rivalLevel       = {0x3A289, 0x00};
    TFrame rivalEnd        = {0x3A28B, 0x00};
};
// clang-format on
inline constexpr TYellowOpeningSites YellowSites{};

TYellowOpening ReadYellowOpeningSites(const TRomImage& image);
// Writes every value at its sites; NoSpecies writes nothing, levels are always written.
void WriteYellowOpeningSites(TRomImage& image, const TYellowOpening& opening);

} // namespace gauntry
