// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The starters wherever the game shows them. Red and Blue read the PokéBalls' species at
// their sites, but also show them on the title screen, in Oak's question and on the Pokédex
// page. Yellow's following Pokémon is kept by species, so a hero's starter that evolves stops
// following; the rest of the game knows it as the partner once YellowPartner.h has written it.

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

// Writes the opening and, when `partner` is set, the partner for the Pokémon that then follows
// (WriteYellowPartner). Returns a sentence for each part left as it was, for the user to read.
std::vector<std::string> WriteYellowOpening(TRomImage& image, const TYellowOpening& values,
                                            bool partner);

struct TFollowingNote {
    std::string brief; // for a narrow label: "It stops following once it evolves."
    std::string full;
};

// A note for Yellow on who follows the hero. When the hero's starter follows him but can evolve,
// by level (and by stone, unless the game treats it as the partner, which refuses stones as it
// refuses Pikachu's), it no longer follows once it does. When the follower is not the hero's
// starter, nothing follows until the player owns one, and then every one he catches counts as
// the partner. Nothing when there is nothing to say.
std::optional<TFollowingNote> FollowingNote(const TRomImage& image, const TYellowOpening& opening,
                                            bool partner);

// Whether the image's partner checks name the following Pokémon: the game treats it as the
// partner (the release does so for Pikachu).
bool GameTreatsAsPartner(const TRomImage& image, int following);

// What the follower looks like once the opening is saved: "Walks as Bulbasaur", "Walks as a
// monster", or, when the partner is not written, as the image has it: "Drawn as Pikachu", or
// "This ROM's own sprite" where another hack changed it.
std::string FollowerLookNote(const TRomImage& image, int following, bool partner);

} // namespace gauntry
