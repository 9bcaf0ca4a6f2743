// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The evolutions the ROM itself holds: EvosMovesPointerTable in bank 0x0E, one word per
// internal species index, each pointing at that species' record. Read from the image being
// edited, never from a table of ours, so that a hack's changed chains are followed. A record
// that cannot be trusted comes back as an error in words for the user, never as an exception.

#include "GameVersion.h"
#include "Species.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

inline constexpr int EvolutionBank = 0x0E;
inline constexpr int EvolutionTableEntries = 190;
// File offsets of the pointer table (bank 0x0E, 0x705C and 0x71E5).
inline constexpr std::int32_t RedBlueEvolutionTable = 0x3B05C;
inline constexpr std::int32_t YellowEvolutionTable = 0x3B1E5;

// Yellow's table, Red and Blue's for every other version.
std::int32_t EvolutionTableOffset(TGameVersion version);

// The file offset of an address 0x4000 to 0x7FFF of bank 0x0E.
std::int32_t EvolutionBankOffset(std::uint16_t address);

enum class TEvolutionMethod { Level, Stone, Trade };

// One entry of a record: `01 level species`, `02 item 01 species` or `03 01 species`.
struct TEvolution {
    TEvolutionMethod method = TEvolutionMethod::Level;
    std::uint8_t level = 0; // by level: the level it needs
    std::uint8_t item = 0;  // by stone: the stone's item byte
    int species = NoSpecies;
};

struct TEvolutions {
    std::vector<TEvolution> evolutions; // in the record's order
    std::optional<std::string> error;   // when set, `evolutions` is empty
};

// The evolutions of a species 1 to 151 as its record lists them. Missingno. has no entry in
// the table and evolves into nothing. Refused: a position outside 0 to 151, a pointer outside
// bank 0x0E, a record that runs past the bank or the file, an unknown kind of evolution, and a
// species byte that is in no catalogue entry (0x00 included: it would end a party).
TEvolutions ReadEvolutions(const TRomImage& image, TGameVersion version, int species);

// Every species reachable from one, by any branch, with its evolutions.
struct TEvolutionChain {
    std::map<int, std::vector<TEvolution>> bySpecies; // the start and all it can become
    std::optional<std::string> error;                 // when set, `bySpecies` is empty
};

// Reads the records of `species` and of all it can become; refuses what ReadEvolutions
// refuses anywhere along the way, and a chain that comes back to a species it has passed.
TEvolutionChain ReadEvolutionChain(const TRomImage& image, TGameVersion version, int species);

struct TEvolveCheck {
    bool canEvolve = false;
    std::optional<std::string> error; // when set, `canEvolve` means nothing
};

enum class TEvolveBy { Level, LevelOrStone };

// Whether the species' own record lists an evolution by level, or by stone too as `by` says;
// one by trade alone never counts.
TEvolveCheck CanEvolve(const TRomImage& image, TGameVersion version, int species, TEvolveBy by);

} // namespace gauntry
