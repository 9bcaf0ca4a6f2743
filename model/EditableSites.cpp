#include "EditableSites.h"

#include "RivalBattles.h"
#include "StarterSites.h"
#include "YellowOpening.h"

#include <algorithm>

namespace gauntry {

std::vector<std::int32_t> EditableSites(TGameVersion version) {
    std::vector<std::int32_t> sites;
    if (IsYellow(version)) {
        const auto& s = YellowSites;
        sites = {s.oakSpecies,   s.following,  s.heroSpecies, s.heroSpecies2,
                 s.rivalSpecies, s.oakLevel,   s.heroLevel,   s.rivalLevel};
    } else {
        for (const auto& starter : StarterSitesFor(version))
            sites.insert(sites.end(), starter.writeSites.begin(),
                         starter.writeSites.begin() + starter.count);
        for (const auto& pair : FirstRivalBattleSites)
            sites.insert(sites.end(), {pair.level, pair.species});
    }
    for (const TRivalBattle& battle : RivalBattleTable(version))
        for (int i = 0; i < 2 * battle.size; ++i)
            sites.push_back(battle.offset + i);
    std::sort(sites.begin(), sites.end());
    return sites;
}

} // namespace gauntry
