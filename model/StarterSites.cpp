#include "StarterSites.h"

namespace gauntry {

const std::array<TStarterSites, 3>& StarterSitesFor(TGameVersion version) {
    return version == TGameVersion::Blue ? BlueStarterSites : RedStarterSites;
}

bool HasEqualStarters(const TRedBlueStarters& values) {
    const auto& s = values.starters;
    for (std::size_t i = 0; i < s.size(); ++i)
        for (std::size_t j = i + 1; j < s.size(); ++j)
            if (s[i] != NoSpecies && s[i] == s[j])
                return true;
    return false;
}

TRedBlueStarters ReadStarterSites(const TRomImage& image, TGameVersion version) {
    TRedBlueStarters values;
    const auto& sites = StarterSitesFor(version);
    for (std::size_t i = 0; i < sites.size(); ++i)
        values.starters[i] = ReadSpecies(image, sites[i].readSite);
    for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i) {
        values.firstBattle[i].level = ReadLevel(image, FirstRivalBattleSites[i].level);
        values.firstBattle[i].species = ReadSpecies(image, FirstRivalBattleSites[i].species);
    }
    return values;
}

void WriteStarterSites(TRomImage& image, TGameVersion version, const TRedBlueStarters& values) {
    const auto& sites = StarterSitesFor(version);
    for (std::size_t i = 0; i < sites.size(); ++i)
        for (int k = 0; k < sites[i].count; ++k)
            WriteSpecies(image, sites[i].writeSites[static_cast<std::size_t>(k)], values.starters[i]);
    for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i) {
        image.WriteByte(FirstRivalBattleSites[i].level, values.firstBattle[i].level);
        WriteSpecies(image, FirstRivalBattleSites[i].species, values.firstBattle[i].species);
    }
}

} // namespace gauntry
