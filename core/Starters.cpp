// SPDX-License-Identifier: GPL-3.0-or-later
#include "Starters.h"

#include "model/Evolution.h"
#include "model/StarterLab.h"

namespace gauntry {

std::vector<std::string> WriteRedBlueStarters(TRomImage& image, TGameVersion version,
                                              const TRedBlueStarters& values, bool lab) {
    WriteStarterSites(image, version, values);
    std::vector<std::string> leftAlone;
    if (!lab)
        return leftAlone;
    for (const TLabWrite& region : WriteStarterLab(image, version, values.starters))
        if (!region.written)
            leftAlone.push_back(region.message);
    return leftAlone;
}

std::optional<std::string> FollowingEvolvesNote(const TRomImage& image,
                                                const TYellowOpening& opening) {
    const int hero = opening.heroStarter.species;
    if (hero == NoSpecies || hero != opening.following || hero == *FindSpecies("Pikachu"))
        return std::nullopt;
    const TEvolveCheck check = CanEvolveByLevelOrStone(image, TGameVersion::Yellow, hero);
    if (check.error)
        return *check.error;
    if (!check.canEvolve)
        return std::nullopt;
    return std::string(SpeciesName(hero)) +
           " can evolve: once it does, it no longer follows the hero.";
}

} // namespace gauntry
