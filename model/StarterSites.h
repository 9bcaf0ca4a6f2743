// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GameVersion.h"
#include "Sites.h"
#include "Species.h"

#include <array>
#include <optional>

namespace gauntry {

// The three PokéBalls and the three cases of the first rival battle of Red and Blue.
struct TRedBlueStarters {
    std::array<int, 3> starters{NoSpecies, NoSpecies, NoSpecies};
    // The byte each PokéBall's site holds (nothing past the end), for a byte of no species.
    std::array<std::optional<std::uint8_t>, 3> storedStarters{};
    std::array<TLevelSpecies, 3> firstBattle{};
    std::uint8_t starterLevel = 0; // of the Pokémon the player receives in the lab
};

// Every site of one starter holds its species byte. One site is read; all are written.
struct TStarterSites {
    std::int32_t readSite;
    std::size_t count;
    std::array<TSite, 11> writeSites; // in the order written; the first `count` are used

    const TSite* begin() const { return writeSites.data(); }
    const TSite* end() const { return writeSites.data() + count; }
};

struct TLevelSpeciesSites {
    TSite level;
    std::int32_t species;
};

// clang-format off
inline constexpr std::array<TStarterSites, 3> RedStarterSites = {{
    // Each site with the byte before it: 0xFE compare, 0x3E load, 0xC9 the end of the routine
    // before a table, or the table entry before it.
    {0x1D10E, 6,  {{{0x1CC84, 0xFE}, {0x1D10E, 0x3E}, {0x1D126, 0x3E}, {0x39CF8, 0xFE}, {0x50FB3, 0x05},
                    {0x510DD, 0x0B}}}},
    {0x1D11F, 11, {{{0x1CC88, 0xFE}, {0x1CDC8, 0xFE}, {0x1D11F, 0x3E}, {0x1D104, 0x3E}, {0x19591, 0xFE},
                    {0x50FAF, 0xC9}, {0x510D9, 0xC9}, {0x51CAF, 0xFE}, {0x6060E, 0xFE}, {0x61450, 0xFE},
                    {0x75F9E, 0xFE}}}},
    {0x1D130, 11, {{{0x1CDD0, 0xFE}, {0x1D130, 0x3E}, {0x1D115, 0x3E}, {0x19599, 0xFE}, {0x39CF2, 0xFE},
                    {0x50FB1, 0x04}, {0x510DB, 0x0A}, {0x51CB7, 0xFE}, {0x60616, 0xFE}, {0x61458, 0xFE},
                    {0x75FA6, 0xFE}}}},
}};

// Blue is Red but for the Champion's Room: there the code sits one byte later, and
// 0x75F9E and 0x75FA6 hold the game's own compare instructions.
inline constexpr std::array<TStarterSites, 3> BlueStarterSites = {{
    {0x1D10E, 6,  {{{0x1CC84, 0xFE}, {0x1D10E, 0x3E}, {0x1D126, 0x3E}, {0x39CF8, 0xFE}, {0x50FB3, 0x05},
                    {0x510DD, 0x0B}}}},
    {0x1D11F, 11, {{{0x1CC88, 0xFE}, {0x1CDC8, 0xFE}, {0x1D11F, 0x3E}, {0x1D104, 0x3E}, {0x19591, 0xFE},
                    {0x50FAF, 0xC9}, {0x510D9, 0xC9}, {0x51CAF, 0xFE}, {0x6060E, 0xFE}, {0x61450, 0xFE},
                    {0x75F9F, 0xFE}}}},
    {0x1D130, 11, {{{0x1CDD0, 0xFE}, {0x1D130, 0x3E}, {0x1D115, 0x3E}, {0x19599, 0xFE}, {0x39CF2, 0xFE},
                    {0x50FB1, 0x04}, {0x510DB, 0x0A}, {0x51CB7, 0xFE}, {0x60616, 0xFE}, {0x61458, 0xFE},
                    {0x75FA7, 0xFE}}}},
}};

// Case 1 to 3 of the first rival battle: level, then species; 0x00 before each level and
// after the last species.
inline constexpr std::array<TLevelSpeciesSites, 3> FirstRivalBattleSites = {{
    {{0x3A1E4, 0x00}, 0x3A1E5},
    {{0x3A1E7, 0x00}, 0x3A1E8},
    {{0x3A1EA, 0x00}, 0x3A1EB},
}};
inline constexpr TFrame FirstRivalBattleEnd = {0x3A1EC, 0x00};

// The level of the Pokémon the player receives in the lab: the operand of `ld a, 5`.
inline constexpr TSite StarterLevelSite = {0x1D203, 0x3E};
// clang-format on

// Blue's sites for Blue, Red's for every other version.
const std::array<TStarterSites, 3>& StarterSitesFor(TGameVersion version);

TRedBlueStarters ReadStarterSites(const TRomImage& image, TGameVersion version);
// Each starter to all of its sites, then each case's level and species, then the starter
// level. NoSpecies writes nothing.
void WriteStarterSites(TRomImage& image, TGameVersion version, const TRedBlueStarters& starters);

} // namespace gauntry
