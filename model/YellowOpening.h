#pragma once

#include "StarterSites.h"

namespace gauntry {

// Pokémon Yellow's opening: what Oak catches, who follows the hero, and both starters.
struct TYellowOpening {
    TLevelSpecies oakCatch{};
    int following = NoSpecies;
    TLevelSpecies heroStarter{};
    TLevelSpecies rivalStarter{};
};

// clang-format off
struct TYellowOpeningSites {
    // in the order written
    std::int32_t oakSpecies   = 0x18F19;
    std::int32_t following    = 0xFCDC9; // holds the species byte plus 1
    std::int32_t heroSpecies  = 0x1CB41; // read here; written here and at heroSpecies2
    std::int32_t heroSpecies2 = 0x1CB66;
    std::int32_t rivalSpecies = 0x3A28A;
    std::int32_t oakLevel     = 0x18F1E;
    std::int32_t heroLevel    = 0x1CB61;
    std::int32_t rivalLevel   = 0x3A289;
};
// clang-format on
inline constexpr TYellowOpeningSites YellowSites{};

TYellowOpening ReadYellowOpeningSites(const TRomImage& image);
// Writes every value at its sites; NoSpecies writes nothing, levels are always written.
void WriteYellowOpeningSites(TRomImage& image, const TYellowOpening& opening);

} // namespace gauntry
