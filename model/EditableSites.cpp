// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditableSites.h"

#include "RivalBattles.h"
#include "StarterSites.h"
#include "YellowOpening.h"

#include <algorithm>

namespace gauntry {

// Gathers the offsets from the version's site tables, in whatever order those list them, so the
// sort at the end is what makes the result ascending. Nothing removes duplicates: an offset named
// by two tables would appear twice.
std::vector<std::int32_t> EditableSites(TGameVersion version) {
    std::vector<std::int32_t> sites;
    if (IsYellow(version)) {
        const auto& s = YellowSites;
        sites = {s.oakSpecies.offset,   s.following.offset, s.heroSpecies.offset,
                 s.heroSpecies2.offset, s.rivalSpecies,     s.oakLevel.offset,
                 s.heroLevel.offset,    s.rivalLevel.offset};
    } else {
        for (const auto& starter : StarterSitesFor(version))
            for (const TSite& site : starter)
                sites.push_back(site.offset);
        for (const auto& pair : FirstRivalBattleSites)
            sites.insert(sites.end(), {pair.level.offset, pair.species});
        sites.push_back(StarterLevelSite.offset);
    }
    // The loop adds 2 * size consecutive bytes: a battle of size 3 gives battle.offset to
    // battle.offset + 5.
    for (const TRivalBattle& battle : RivalBattleTable(version))
        for (int i = 0; i < 2 * battle.size; ++i)
            sites.push_back(battle.offset + i);
    std::sort(sites.begin(), sites.end());
    return sites;
}

} // namespace gauntry
