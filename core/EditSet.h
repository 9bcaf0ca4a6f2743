// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editing core: what both front ends do to a ROM, written once. The window and
// gauntry-cli only present and ask.
//
//   OpenRom (Opening.h)        load, detect the game, check the layout
//   TEditSet (this file)       the values to change, each checked before anything is written
//   ApplyEdits (ApplyEdits.h)  a copy of the image with the edits written through the model
//   Randomize.h                a random draw of the starters and the rival's levels, as edits
//   Rules.h                    what the game needs of the values (equal starters, cases, levels)
//   IpsPatch.h, BpsPatch.h     the difference from the image as opened, as a patch
//   LayOver.h                  unsaved edits laid over a file another program changed
//   Messages.h                 every sentence that both front ends show
//
// The JSON form of an edit set (core/json) is a library of its own, so that the core needs
// nothing but the standard library.

#include "model/GameVersion.h"
#include "model/RivalBattles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace gauntry {

// One species and level pair. Nothing in a field leaves that byte as it is.
struct TMemberEdit {
    std::optional<int> species; // a list position 0 to 151
    std::optional<std::uint8_t> level;
};

// Whether the edit changes anything of the member.
inline bool Given(const TMemberEdit& member) {
    return member.species || member.level;
}

struct TPartyEdit {
    TRivalBattle battle;
    std::array<TMemberEdit, MaxPartySize> members{}; // the first battle.size are used
};

// Every value to change. Red and Blue use starters and firstRivalBattle, Yellow the four
// opening values; an edit set for one family never fills the other's fields.
struct TEditSet {
    std::array<std::optional<int>, 3> starters;
    std::array<TMemberEdit, 3> firstRivalBattle;
    std::optional<std::uint8_t> starterLevel;
    TMemberEdit oakCatches;
    std::optional<int> following;
    TMemberEdit heroStarter;
    TMemberEdit rivalStarter;
    std::vector<TPartyEdit> rivalBattles; // in document order, each battle at most once
    // The rival's first battle and the starter line of every later battle derived from the
    // starters (as edited), at the levels the edits leave; a species given for a slot wins
    // over it.
    bool rivalFollowsStarters = false;
    // Red and Blue: Oak's lab shows the starters written (title screen, question, Pokédex).
    bool lab = true;
    // Yellow: the game treats the following Pokémon as the partner (YellowPartner.h).
    bool partner = true;
};

} // namespace gauntry
