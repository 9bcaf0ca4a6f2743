// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sentences that both front ends show, each worded here once. The window asks its
// question after them, gauntry-cli names its option; the facts read the same in both.

#include "model/GameVersion.h"
#include "model/LayoutCheck.h"

#include <string>
#include <utility>

namespace gauntry {

// "This ROM does not have the layout of the English Pokémon Red (3 of 74 checked places
// differ). It may be a translation or a modified game; saving could damage it."
std::string UnknownLayoutWarning(TGameVersion version, const TLayoutReport& layout);

// "PokéBalls 1 and 3 both hold Charmander: the rival's teams will not follow the player's
// choice."
std::string EqualStartersWarning(std::pair<int, int> balls, int species);

// Why a readable file is refused: "it is not a Pokémon Red, Blue or Yellow ROM (the byte at
// 0x13C names no known game)".
std::string NotAGameReason();

// What the window and the web page say of a file of no known game: "Invalid ROM. Please
// select a Pokémon Red, Blue or Yellow ROM."
std::string InvalidRomMessage();

// What follows a warning at Save, as a question.
inline constexpr char SaveAnywayQuestion[] = "Save anyway?";

// What the window and the web page say once the edits are saved; the Yellow editor of old
// wrote "Data", the Red and Blue one "data", and users know both.
std::string SavedMessage(TGameVersion version);

} // namespace gauntry
