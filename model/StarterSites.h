#pragma once

#include "GameVersion.h"
#include "Species.h"

#include <array>

namespace gauntry {

struct TLevelSpecies {
    std::uint8_t level = 0;
    int species = NoSpecies;
};

// The three PokéBalls and the three cases of the first rival battle of Red and Blue.
struct TRedBlueStarters {
    std::array<int, 3> starters{NoSpecies, NoSpecies, NoSpecies};
    std::array<TLevelSpecies, 3> firstBattle{};
};

// Every site of one starter holds its species byte. One site is read; all are written.
struct TStarterSites {
    std::int32_t readSite;
    int count;
    std::array<std::int32_t, 11> writeSites; // in the order written; the first `count` are used
};

struct TLevelSpeciesSites {
    std::int32_t level;
    std::int32_t species;
};

// clang-format off
inline constexpr std::array<TStarterSites, 3> RedStarterSites = {{
    {0x1D10E, 6,  {0x1CC84, 0x1D10E, 0x1D126, 0x39CF8, 0x50FB3, 0x510DD}},
    {0x1D11F, 11, {0x1CC88, 0x1CDC8, 0x1D11F, 0x1D104, 0x19591, 0x50FAF, 0x510D9, 0x51CAF, 0x6060E, 0x61450, 0x75F9E}},
    {0x1D130, 11, {0x1CDD0, 0x1D130, 0x1D115, 0x19599, 0x39CF2, 0x50FB1, 0x510DB, 0x51CB7, 0x60616, 0x61458, 0x75FA6}},
}};

// Blue is Red but for the Champion's Room: there the code sits one byte later, and
// 0x75F9E and 0x75FA6 hold the game's own compare instructions.
inline constexpr std::array<TStarterSites, 3> BlueStarterSites = {{
    {0x1D10E, 6,  {0x1CC84, 0x1D10E, 0x1D126, 0x39CF8, 0x50FB3, 0x510DD}},
    {0x1D11F, 11, {0x1CC88, 0x1CDC8, 0x1D11F, 0x1D104, 0x19591, 0x50FAF, 0x510D9, 0x51CAF, 0x6060E, 0x61450, 0x75F9F}},
    {0x1D130, 11, {0x1CDD0, 0x1D130, 0x1D115, 0x19599, 0x39CF2, 0x50FB1, 0x510DB, 0x51CB7, 0x60616, 0x61458, 0x75FA7}},
}};

// Case 1 to 3 of the first rival battle: level, then species.
inline constexpr std::array<TLevelSpeciesSites, 3> FirstRivalBattleSites = {{
    {0x3A1E4, 0x3A1E5},
    {0x3A1E7, 0x3A1E8},
    {0x3A1EA, 0x3A1EB},
}};
// clang-format on

// Whether two PokéBalls hold the same species (NoSpecies counts as none). The game tells the
// player's choice apart by species, so equal starters give the rival the wrong teams.
bool HasEqualStarters(const TRedBlueStarters& values);

// Blue's sites for Blue, Red's for every other version.
const std::array<TStarterSites, 3>& StarterSitesFor(TGameVersion version);

TRedBlueStarters ReadStarterSites(const TRomImage& image, TGameVersion version);
// Each starter to all of its sites, then each case's level and species. NoSpecies writes nothing.
void WriteStarterSites(TRomImage& image, TGameVersion version, const TRedBlueStarters& starters);

} // namespace gauntry
