// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GameVersion.h"
#include "Species.h"

#include <array>
#include <optional>
#include <string_view>

namespace gauntry {

// Battle locations 0 to 6, in the order the window lists them.
inline constexpr int LocationCount = 7;
inline constexpr int MaxPartySize = 6;
inline constexpr int NoCase = 0;

// "Route 22 (1)" ... "Indigo Plateau"; empty outside 0 to 6.
std::string_view LocationName(int location);

// The location of a display name, compared without regard to ASCII case, or nothing.
std::optional<int> FindLocation(std::string_view name);

struct TRivalBattle {
    int location;        // 0 to 6
    int caseNumber;      // 1 to 3, or NoCase for Yellow locations 0 to 2
    std::int32_t offset; // the first member's level byte
    int size;            // members; the record is 2 * size bytes: level, species, level, ...
};

struct TRivalParty {
    int size = 0;
    std::array<TLevelSpecies, MaxPartySize> members{};
};

// clang-format off
inline constexpr std::array<TRivalBattle, 21> RedBlueRivalBattles = {{
    // location, case, offset, size
    {0, 1, 0x3A1EE, 2}, {0, 2, 0x3A1F4, 2}, {0, 3, 0x3A1FA, 2}, // Route 22 (1)
    {1, 1, 0x3A200, 4}, {1, 2, 0x3A20A, 4}, {1, 3, 0x3A214, 4}, // Cerulean City
    {2, 1, 0x3A402, 4}, {2, 2, 0x3A40C, 4}, {2, 3, 0x3A416, 4}, // SS Anne
    {3, 1, 0x3A420, 5}, {3, 2, 0x3A42C, 5}, {3, 3, 0x3A438, 5}, // Pokémon Tower
    {4, 1, 0x3A444, 5}, {4, 2, 0x3A450, 5}, {4, 3, 0x3A45C, 5}, // Silph Co.
    {5, 1, 0x3A468, 6}, {5, 2, 0x3A476, 6}, {5, 3, 0x3A484, 6}, // Route 22 (2)
    {6, 1, 0x3A492, 6}, {6, 2, 0x3A4A0, 6}, {6, 3, 0x3A4AE, 6}, // Indigo Plateau
}};

inline constexpr std::array<TRivalBattle, 15> YellowRivalBattles = {{
    {0, NoCase, 0x3A28D, 2},                                    // Route 22 (1)
    {1, NoCase, 0x3A293, 4},                                    // Cerulean City
    {2, NoCase, 0x3A49A, 4},                                    // SS Anne
    {3, 1, 0x3A4A4, 5}, {3, 2, 0x3A4B0, 5}, {3, 3, 0x3A4BC, 5}, // Pokémon Tower
    {4, 1, 0x3A4C8, 5}, {4, 2, 0x3A4D4, 5}, {4, 3, 0x3A4E0, 5}, // Silph Co.
    {5, 1, 0x3A4EC, 6}, {5, 2, 0x3A4FA, 6}, {5, 3, 0x3A508, 6}, // Route 22 (2)
    {6, 1, 0x3A516, 6}, {6, 2, 0x3A524, 6}, {6, 3, 0x3A532, 6}, // Indigo Plateau
}};
// clang-format on

// Every battle of the version's table, in table order.
struct TRivalBattleList {
    const TRivalBattle* first;
    std::size_t count;
    const TRivalBattle* begin() const { return first; }
    const TRivalBattle* end() const { return first + count; }
    std::size_t size() const { return count; }
};
TRivalBattleList RivalBattleTable(TGameVersion version);

// Members of the rival's party at a location, as the battle table has it (the same in every
// version): 2, 4, 4, 5, 5, 6, 6; 0 outside 0 to 6.
int PartySize(int location);

// Whether the rival's party at a location depends on the case, or is the one party for all.
bool LocationHasCases(TGameVersion version, int location);

// Yellow uses its own table, every other version the Red and Blue one. The case is ignored
// where the location takes none. Nothing for a location outside 0 to 6 or a case outside 1 to 3.
std::optional<TRivalBattle> FindRivalBattle(TGameVersion version, int location, int caseNumber);

TRivalParty ReadRivalParty(const TRomImage& image, const TRivalBattle& battle);
// Writes members 1 to battle.size: each level, and each species that is not NoSpecies.
void WriteRivalParty(TRomImage& image, const TRivalBattle& battle, const TRivalParty& party);

} // namespace gauntry
