// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editable sites written out once more, by hand and independently of the model's tables,
// so that a mistyped offset in either shows up as a test failure.

#include "model/GameVersion.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gauntry::expected {

struct TBattleRow {
    int location;
    int caseNumber; // 0 where the location takes no case
    std::int32_t offset;
    int size;
};

// clang-format off
inline const std::vector<TBattleRow> RedBlueBattles = {
    {0, 1, 0x3A1EE, 2}, {0, 2, 0x3A1F4, 2}, {0, 3, 0x3A1FA, 2},
    {1, 1, 0x3A200, 4}, {1, 2, 0x3A20A, 4}, {1, 3, 0x3A214, 4},
    {2, 1, 0x3A402, 4}, {2, 2, 0x3A40C, 4}, {2, 3, 0x3A416, 4},
    {3, 1, 0x3A420, 5}, {3, 2, 0x3A42C, 5}, {3, 3, 0x3A438, 5},
    {4, 1, 0x3A444, 5}, {4, 2, 0x3A450, 5}, {4, 3, 0x3A45C, 5},
    {5, 1, 0x3A468, 6}, {5, 2, 0x3A476, 6}, {5, 3, 0x3A484, 6},
    {6, 1, 0x3A492, 6}, {6, 2, 0x3A4A0, 6}, {6, 3, 0x3A4AE, 6},
};

inline const std::vector<TBattleRow> YellowBattles = {
    {0, 0, 0x3A28D, 2},
    {1, 0, 0x3A293, 4},
    {2, 0, 0x3A49A, 4},
    {3, 1, 0x3A4A4, 5}, {3, 2, 0x3A4B0, 5}, {3, 3, 0x3A4BC, 5},
    {4, 1, 0x3A4C8, 5}, {4, 2, 0x3A4D4, 5}, {4, 3, 0x3A4E0, 5},
    {5, 1, 0x3A4EC, 6}, {5, 2, 0x3A4FA, 6}, {5, 3, 0x3A508, 6},
    {6, 1, 0x3A516, 6}, {6, 2, 0x3A524, 6}, {6, 3, 0x3A532, 6},
};
// clang-format on

inline const std::vector<TBattleRow>& Battles(TGameVersion version) {
    return version == TGameVersion::Yellow ? YellowBattles : RedBlueBattles;
}

// Write sites of PokéBalls 1 to 3 in the order written; the read site is named apart.
struct TStarterRow {
    std::int32_t read;
    std::vector<std::int32_t> written;
};

// clang-format off
inline const std::vector<TStarterRow> RedStarters = {
    {0x1D10E, {0x1CC84, 0x1D10E, 0x1D126, 0x39CF8, 0x50FB3, 0x510DD}},
    {0x1D11F, {0x1CC88, 0x1CDC8, 0x1D11F, 0x1D104, 0x19591, 0x50FAF, 0x510D9, 0x51CAF, 0x6060E, 0x61450, 0x75F9E}},
    {0x1D130, {0x1CDD0, 0x1D130, 0x1D115, 0x19599, 0x39CF2, 0x50FB1, 0x510DB, 0x51CB7, 0x60616, 0x61458, 0x75FA6}},
};

// In Blue the Champion's Room code sits one byte later than in Red.
inline const std::vector<TStarterRow> BlueStarters = {
    {0x1D10E, {0x1CC84, 0x1D10E, 0x1D126, 0x39CF8, 0x50FB3, 0x510DD}},
    {0x1D11F, {0x1CC88, 0x1CDC8, 0x1D11F, 0x1D104, 0x19591, 0x50FAF, 0x510D9, 0x51CAF, 0x6060E, 0x61450, 0x75F9F}},
    {0x1D130, {0x1CDD0, 0x1D130, 0x1D115, 0x19599, 0x39CF2, 0x50FB1, 0x510DB, 0x51CB7, 0x60616, 0x61458, 0x75FA7}},
};
// clang-format on

inline const std::vector<TStarterRow>& Starters(TGameVersion version) {
    return version == TGameVersion::Blue ? BlueStarters : RedStarters;
}

// Cases 1 to 3 of the first rival battle: level site, species site.
inline const std::vector<std::pair<std::int32_t, std::int32_t>> FirstBattle = {
    {0x3A1E4, 0x3A1E5}, {0x3A1E7, 0x3A1E8}, {0x3A1EA, 0x3A1EB}};

// The level of the Pokémon the player receives in the lab.
inline constexpr std::int32_t StarterLevel = 0x1D203;

namespace yellow {
inline constexpr std::int32_t OakSpecies = 0x18F19;
inline constexpr std::int32_t OakLevel = 0x18F1E;
inline constexpr std::int32_t Following = 0xFCDC9;
inline constexpr std::int32_t HeroSpecies = 0x1CB41;
inline constexpr std::int32_t HeroSpecies2 = 0x1CB66;
inline constexpr std::int32_t HeroLevel = 0x1CB61;
inline constexpr std::int32_t RivalLevel = 0x3A289;
inline constexpr std::int32_t RivalSpecies = 0x3A28A;
} // namespace yellow

inline std::vector<std::size_t> Sorted(std::vector<std::size_t> sites) {
    std::sort(sites.begin(), sites.end());
    return sites;
}

// Every site the starter or opening writer of the version touches, in offset order.
inline std::vector<std::size_t> StarterOrOpeningSites(TGameVersion version) {
    std::vector<std::size_t> sites;
    if (version == TGameVersion::Yellow) {
        using namespace yellow;
        for (std::int32_t at : {OakSpecies, OakLevel, Following, HeroSpecies, HeroSpecies2,
                                HeroLevel, RivalLevel, RivalSpecies})
            sites.push_back(static_cast<std::size_t>(at));
    } else {
        for (const TStarterRow& row : Starters(version))
            for (std::int32_t at : row.written)
                sites.push_back(static_cast<std::size_t>(at));
        for (const auto& [level, species] : FirstBattle) {
            sites.push_back(static_cast<std::size_t>(level));
            sites.push_back(static_cast<std::size_t>(species));
        }
        sites.push_back(static_cast<std::size_t>(StarterLevel));
    }
    return Sorted(sites);
}

inline std::vector<std::size_t> PartySites(const TBattleRow& battle) {
    std::vector<std::size_t> sites;
    for (int i = 0; i < 2 * battle.size; ++i)
        sites.push_back(static_cast<std::size_t>(battle.offset + i));
    return sites;
}

// Every byte any writer of the version may change.
inline std::vector<std::size_t> AllSites(TGameVersion version) {
    std::vector<std::size_t> sites = StarterOrOpeningSites(version);
    for (const TBattleRow& battle : Battles(version)) {
        const auto party = PartySites(battle);
        sites.insert(sites.end(), party.begin(), party.end());
    }
    return Sorted(sites);
}

} // namespace gauntry::expected
