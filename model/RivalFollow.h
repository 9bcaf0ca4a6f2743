// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "The rival follows the starters": the rival's species in the first battle and in the
// starter-line slot of every later battle, derived from the starters and the ROM's own
// evolution data. Only those species bytes change; levels and every other member stay.
//
// For each battle and case the rival's starter walks its chain one step at a time. A step is
// taken only when the battle's stage allows it (base: none, middle: one at most, final: any)
// and, for a step by level, the slot's stored level is at least the evolution level; a step
// by stone or trade needs the stage alone. Where a species has several evolutions, the one
// into the release's species for the case is taken (Jolteon, Flareon, Vaporeon for cases 1
// to 3), otherwise the first listed.

#include "GameVersion.h"
#include "RivalBattles.h"
#include "RomImage.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

enum class TLineStage { Base, Middle, Final };

// The location of the first rival battle of Red and Blue, which has no party of its own.
inline constexpr int LabBattle = -1;

// The member (1 to 6) that carries the starter line at a location 0 to 6 or LabBattle;
// 0 elsewhere.
int StarterLineSlot(int location);

// How far along the line the rival is at a location 0 to 6 or LabBattle (Red and Blue only).
// Red and Blue: base up to Cerulean City, middle at SS Anne and Pokémon Tower, then final.
// Yellow: base up to Pokémon Tower, then final.
TLineStage StarterLineStage(TGameVersion version, int location);

// The species each case's rival line starts from, for cases 1 to 3 in that order.
using TRivalLines = std::array<int, 3>;

// Red and Blue: the rival takes the ball after the player's, so case 1 is ball 2's species,
// case 2 ball 3's, case 3 ball 1's.
TRivalLines RedBlueRivalLines(const std::array<int, 3>& balls);
// Yellow: the opening's rival starter, whatever the case.
TRivalLines YellowRivalLines(int rivalStarter);
// The lines from the starters the image holds at its sites.
TRivalLines StoredRivalLines(const TRomImage& image, TGameVersion version);

// One slot of the starter line: where it is, what it holds and what the rule gives.
struct TLineSlot {
    int location = LabBattle; // 0 to 6, or LabBattle
    int caseNumber = NoCase;  // 1 to 3, or NoCase
    int slot = 0;             // 1 to 6
    std::int32_t offset = 0;  // the species byte
    std::uint8_t level = 0;   // as the image holds it
    int before = NoSpecies;   // as the image holds it; NoSpecies for a byte of no species
    int after = NoSpecies;
};

struct TRivalFollow {
    // Every slot of the line, the first battle's cases first (Red and Blue), then the battles
    // in table order.
    std::vector<TLineSlot> lineSlots;
    std::optional<std::string> error; // when set, `lineSlots` is empty and nothing may be written
};

// The pure derivation. Refused with a message: a version that is none of the three, a line
// of no species or Missingno., evolution data that ReadEvolutionChain refuses, and a party
// (or the first battle) not framed as the English game frames it, since its levels would
// then be read from the wrong bytes.
TRivalFollow DeriveRivalFollow(const TRomImage& image, TGameVersion version,
                               const TRivalLines& lines);
TRivalFollow DeriveRivalFollow(const TRomImage& image, TGameVersion version);

// The slots whose species the rule changes, in the order of `follow.slots`.
std::vector<TLineSlot> ChangedSlots(const TRivalFollow& follow);

// The action: derives, then writes the species byte of every changed slot, or writes nothing
// at all when the derivation is refused. Returns the derivation.
TRivalFollow RivalFollowsStarters(TRomImage& image, TGameVersion version, const TRivalLines& lines);
TRivalFollow RivalFollowsStarters(TRomImage& image, TGameVersion version);

} // namespace gauntry
