// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lines of species: each species with every species joined to it by the evolutions the image
// holds, in either direction, so that a hack's own evolutions count. The draw keeps its
// starters apart from one another and from the lines the rival carries of his own; a rival
// party that holds one line twice is named for the user.

#include "model/GameVersion.h"
#include "model/RomImage.h"
#include "model/Species.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

// Every species 1 to 151 with its line.
struct TSpeciesLines {
    std::array<int, SpeciesCount> line{}; // the lowest position of the species' line
    std::array<bool, SpeciesCount> basic{};
    std::array<bool, SpeciesCount> threeStage{};
    std::optional<std::string> error; // the reader's refusal of any record; nothing else is set
};
TSpeciesLines ReadSpeciesLines(const TRomImage& image, TGameVersion version);

// The lines of the rival's own Pokémon: every member of every party of the version's battle
// table as the image holds it, in every case, but the starter-line member, which follows the
// starters (the first battle of Red and Blue is his starter alone). Ascending, each once.
std::vector<int> RivalOwnLines(const TRomImage& image, TGameVersion version,
                               const TSpeciesLines& lines);

// The first party in battle-table order that holds two members of one line, for people:
// "Route 22 (1), case 1: the rival holds two Pidgey", or for two species of the line
// "SS Anne, case 2: the rival holds Pidgeotto and Pidgey, two of one line" (in the party's
// order). Nothing when no party does, or when the evolution data cannot be read.
std::optional<std::string> RepeatedLineNote(const TRomImage& image, TGameVersion version);

} // namespace gauntry
