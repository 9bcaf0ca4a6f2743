// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the game keeps a species' base-stats record: 28 bytes per Pokédex number in bank
// 0x0E, except Red and Blue's Mew, whose record stands alone in bank 0x00. The lab's texts
// take a species' type from it, the pictures their size and address.

#include "GameVersion.h"

#include <cstdint>

namespace gauntry {

inline constexpr std::int32_t BaseStatsTable = 0x383DE; // No. 1's record
inline constexpr std::int32_t BaseStatsSize = 28;
inline constexpr std::int32_t RedBlueMewBaseStats = 0x425B; // No. 151's record in Red and Blue
inline constexpr int DexNumberCount = 151;

// The file offset of the record of Pokédex number 1 to 151 (the caller keeps to that range).
std::int32_t BaseStatsOffset(TGameVersion version, int dexNumber);

} // namespace gauntry
