// SPDX-License-Identifier: GPL-3.0-or-later
#include "YellowOpening.h"

#include "detail/SiteBytes.h"

namespace gauntry {

using namespace detail;

// Reads Yellow's opening choices into a TYellowOpening and writes them back to the same sites. The
// follower's byte is the species byte plus one, so reading subtracts and writing adds; the hero's
// species is read at one site and written at two.
TYellowOpening ReadYellowOpeningSites(const TRomImage& image) {
    const auto& s = YellowSites;
    TYellowOpening values;
    values.oakCatch = ReadLevelSpecies(image, s.oakLevel.offset, s.oakSpecies.offset);
    // The game keeps the follower as its species byte plus one; a missing byte has no species.
    values.storedFollowing = image.ReadByte(s.following.offset);
    // A stored 0x55 is looked up as 0x54; a stored 0x00 wraps to 0xFF through the cast.
    if (values.storedFollowing)
        values.following = IndexToSpecies(static_cast<std::uint8_t>(*values.storedFollowing - 1))
                               .value_or(NoSpecies);
    values.heroStarter = ReadLevelSpecies(image, s.heroLevel.offset, s.heroSpecies.offset);
    values.rivalStarter = ReadLevelSpecies(image, s.rivalLevel.offset, s.rivalSpecies);
    return values;
}

void WriteYellowOpeningSites(TRomImage& image, const TYellowOpening& values) {
    const auto& s = YellowSites;
    WriteSpecies(image, s.oakSpecies.offset, values.oakCatch.species);
    // This byte is computed, so NoSpecies has to be stopped before it reaches SpeciesToIndex;
    // WriteSpecies handles it for the others.
    if (values.following != NoSpecies)
        image.WriteByte(s.following.offset,
                        static_cast<std::uint8_t>(SpeciesToIndex(values.following) + 1));
    WriteSpecies(image, s.heroSpecies.offset, values.heroStarter.species);
    WriteSpecies(image, s.heroSpecies2.offset, values.heroStarter.species);
    WriteSpecies(image, s.rivalSpecies, values.rivalStarter.species);
    image.WriteByte(s.oakLevel.offset, values.oakCatch.level);
    image.WriteByte(s.heroLevel.offset, values.heroStarter.level);
    image.WriteByte(s.rivalLevel.offset, values.rivalStarter.level);
}

} // namespace gauntry
