// SPDX-License-Identifier: GPL-3.0-or-later
#include "StarterSites.h"

#include "detail/SiteBytes.h"

namespace gauntry {

using namespace detail;

// Copies the starters of Red and Blue from the ROM image into TRedBlueStarters and back. A read
// consults one site per ball, while a write covers every site of that ball, so sites that
// disagreed agree afterwards. Both directions choose their table here, so the version passed must
// be the image's own.
const std::array<TStarterSites, 3>& StarterSitesFor(TGameVersion version) {
    return version == TGameVersion::Blue ? BlueStarterSites : RedStarterSites;
}

TRedBlueStarters ReadStarterSites(const TRomImage& image, TGameVersion version) {
    TRedBlueStarters values;
    const auto& sites = StarterSitesFor(version);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        values.starters[i] = ReadSpecies(image, sites[i].readSite);
        values.storedStarters[i] = image.ReadByte(sites[i].readSite);
    }
    for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i)
        values.firstBattle[i] = ReadLevelSpecies(image, FirstRivalBattleSites[i].level.offset,
                                                 FirstRivalBattleSites[i].species);
    values.starterLevel = ReadLevel(image, StarterLevelSite.offset);
    return values;
}

void WriteStarterSites(TRomImage& image, TGameVersion version, const TRedBlueStarters& values) {
    const auto& sites = StarterSitesFor(version);
    for (std::size_t i = 0; i < sites.size(); ++i)
        for (const TSite& site : sites[i])
            WriteSpecies(image, site.offset, values.starters[i]);
    for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i) {
        image.WriteByte(FirstRivalBattleSites[i].level.offset, values.firstBattle[i].level);
        WriteSpecies(image, FirstRivalBattleSites[i].species, values.firstBattle[i].species);
    }
    // A level has no value that means leave it alone: values whose starterLevel still has its
    // default of 0 store 0 here, so fill them with ReadStarterSites first.
    image.WriteByte(StarterLevelSite.offset, values.starterLevel);
}

} // namespace gauntry
