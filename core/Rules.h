// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the game needs of the values, whoever edits them.

#include "model/GameVersion.h"

#include <array>
#include <optional>
#include <utility>

namespace gauntry {

// The first two PokéBalls (1 to 3) that hold the same species (NoSpecies counts as none).
// The game tells the player's choice apart by species, so equal starters give the rival the
// wrong teams in every later battle.
std::optional<std::pair<int, int>> EqualStarters(const std::array<int, 3>& starters);

// A level is one byte: the game reads every value from 0 to 255.
inline constexpr int MinLevel = 0;
inline constexpr int MaxLevel = 255;
// The highest level the window's and the page's level controls offer: the game's own highest.
inline constexpr int MaxShownLevel = 100;

// The level at which the player receives the starter (Red and Blue).
inline constexpr int MinStarterLevel = 1;
inline constexpr int MaxStarterLevel = 100;

// The cases of a location's battle: 1 to 3, or only NoCase where the rival has one party
// whatever the player chose (LocationHasCases in model/RivalBattles.h).
inline constexpr int FirstCase = 1;
inline constexpr int LastCase = 3;

} // namespace gauntry
