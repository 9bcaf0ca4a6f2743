#include "YellowOpening.h"

namespace gauntry {

TYellowOpening ReadYellowOpeningSites(const TRomImage& image) {
    const auto& s = YellowSites;
    TYellowOpening values;
    values.oakCatch.species = ReadSpecies(image, s.oakSpecies);
    // The game keeps the follower as its species byte plus one; a missing byte has no species.
    if (const auto stored = image.ReadByte(s.following))
        values.following = IndexToSpecies(static_cast<std::uint8_t>(*stored - 1)).value_or(NoSpecies);
    values.heroStarter.species = ReadSpecies(image, s.heroSpecies);
    values.oakCatch.level = ReadLevel(image, s.oakLevel);
    values.heroStarter.level = ReadLevel(image, s.heroLevel);
    values.rivalStarter.level = ReadLevel(image, s.rivalLevel);
    values.rivalStarter.species = ReadSpecies(image, s.rivalSpecies);
    return values;
}

void WriteYellowOpeningSites(TRomImage& image, const TYellowOpening& values) {
    const auto& s = YellowSites;
    WriteSpecies(image, s.oakSpecies, values.oakCatch.species);
    if (values.following != NoSpecies)
        image.WriteByte(s.following, static_cast<std::uint8_t>(SpeciesToIndex(values.following) + 1));
    WriteSpecies(image, s.heroSpecies, values.heroStarter.species);
    WriteSpecies(image, s.heroSpecies2, values.heroStarter.species);
    WriteSpecies(image, s.rivalSpecies, values.rivalStarter.species);
    image.WriteByte(s.oakLevel, values.oakCatch.level);
    image.WriteByte(s.heroLevel, values.heroStarter.level);
    image.WriteByte(s.rivalLevel, values.rivalStarter.level);
}

} // namespace gauntry
