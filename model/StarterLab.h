// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What Red and Blue show of the starters outside the starter sites: the title screen, Oak's
// question in the lab and the Pokédex page for each ball. Each region is written only while
// it holds the release's bytes or bytes this editor wrote; anything else is another hack's
// or damaged, and stays as it is. Yellow has none of this: every function does nothing for it.

#include "BaseStats.h"
#include "GameVersion.h"
#include "RomImage.h"
#include "Sites.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

enum class TLabRegion { TitleScreen, OakTexts, PokedexPage };

inline constexpr std::array<TLabRegion, 3> LabRegions = {
    TLabRegion::TitleScreen, TLabRegion::OakTexts, TLabRegion::PokedexPage};

enum class TLabStatus {
    Release,         // exactly the release's bytes
    FollowsStarters, // this editor's bytes for some three starters, not always the balls' now
    LeftAlone,       // anything else; never written
};

// "release", "follows the starters", "left alone".
std::string_view LabStatusName(TLabStatus status);

// "title screen", "Oak's question texts", "Pokédex page" (UTF-8).
std::string_view LabRegionName(TLabRegion region);

// "titleScreen", "oakTexts", "pokedexPage": a region's name in documents.
std::string_view LabRegionKey(TLabRegion region);

// clang-format off
struct TStarterLabOffsets {
    // The title screen: the species shown first (after 0x3E: Red's starter 1, Blue's 2), the
    // three it cycles (Red 1, 2, 3; Blue 2, 1, 3) and three compares (each after 0xFE: 1, 2, 3).
    std::int32_t titleFirstShown = 0x4399;
    std::int32_t titleCycle      = 0x4588;
    std::array<std::int32_t, 3> titleCompares{0x372B0, 0x372B4, 0x372B8};

    // Oak's three questions share one block in bank 0x25; each is reached by `17 lo hi 25`.
    // The text after the block, at 0x94E80, is not ours.
    std::int32_t oakTextBlock     = 0x94E06;
    std::int32_t oakTextBlockSize = 122;
    std::array<std::int32_t, 3> oakTextPointers{0x1D19A, 0x1D1A4, 0x1D1AE};
    std::uint8_t oakTextBank      = 0x25;

    // StarterDex fakes ownership so that the Pokédex page shows; ours jumps to a routine at
    // the start of bank 0x17's free space, which is 0x00 up to 0x5FFFF in the releases.
    std::int32_t starterDex       = 0x5C0DC;
    std::int32_t starterDexSize   = 15;
    std::int32_t routine          = 0x5DF15;
    std::int32_t routineSize      = 36;
    std::int32_t freeSpaceEnd     = 0x5FFFF;

    // Where the texts and the routine take their facts from, beside the names
    // (RedBlueSpeciesNames in GameText.h).
    std::int32_t baseStats    = BaseStatsTable;      // 28 bytes per Pokédex number from No. 1
    std::int32_t baseStatsSize = BaseStatsSize;
    std::int32_t mewBaseStats = RedBlueMewBaseStats; // No. 151's record
    std::int32_t firstType    = 6;       // within a record
    std::int32_t dexNumbers   = 0x41024; // one byte per internal index - 1
};
// clang-format on
inline constexpr TStarterLabOffsets LabOffsets{};

struct TLabRegionState {
    TLabRegion region;
    TLabStatus status;
    std::string reason; // for LeftAlone, why, as a clause ("the byte at 0x4398 is 0x00, not 0x3E")
};

// Each region in the order of LabRegions; nothing for Yellow or no game.
std::vector<TLabRegionState> ReadStarterLab(const TRomImage& image, TGameVersion version);

struct TLabWrite {
    TLabRegion region;
    bool written;        // the region now follows the starters
    std::string message; // when not written: a sentence for the user naming the region and why
};

// Writes each region that holds the release's bytes or this editor's for the three starters
// (species list positions; NoSpecies takes the species the ball's read site holds, so call it
// after the starter sites are written). The release's starters give the release's bytes back.
// Never grows the image. One entry per region in the order of LabRegions; none for Yellow.
std::vector<TLabWrite> WriteStarterLab(TRomImage& image, TGameVersion version,
                                       const std::array<int, 3>& starters);

// "The title screen was left as it is: <reason>." and so on for each region.
std::string LabLeftAloneMessage(TLabRegion region, std::string_view reason);

// The bytes that frame the regions in the English Red and Blue, in offset order: the
// instructions before the title screen's species and the far-text commands before Oak's
// pointers. None for Yellow or no game.
std::vector<TFrame> LabFramingBytes(TGameVersion version);

// Every offset WriteStarterLab may change, ascending; none for Yellow or no game.
std::vector<std::int32_t> LabWritableSites(TGameVersion version);

} // namespace gauntry
