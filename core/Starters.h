// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The starters wherever the game shows them. Red and Blue read the PokéBalls' species at
// their sites, but also show them on the title screen, in Oak's question and on the Pokédex
// page; Yellow's following Pokémon is kept by species, so a hero's starter that evolves stops
// following.

#include "model/RomImage.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <optional>
#include <string>
#include <vector>

namespace gauntry {

// Writes the values at the starter sites and, when `lab` is set, Oak's lab for the starters
// the PokéBalls then hold. Returns a sentence for each lab region left as it was (another
// hack's bytes, or damaged), for the user to read.
std::vector<std::string> WriteRedBlueStarters(TRomImage& image, TGameVersion version,
                                              const TRedBlueStarters& values, bool lab);

// A note for Yellow when the hero's starter follows the hero but can evolve, by level or by
// stone: once it does, the game no longer knows it as the following Pokémon. Pikachu is kept
// from its stone by the game itself. Nothing when there is nothing to say.
std::optional<std::string> FollowingEvolvesNote(const TRomImage& image,
                                                const TYellowOpening& opening);

} // namespace gauntry
