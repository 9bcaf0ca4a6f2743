// SPDX-License-Identifier: GPL-3.0-or-later
#include "Starters.h"

#include "model/Evolution.h"
#include "model/StarterLab.h"
#include "model/YellowPartner.h"

#include <algorithm>

namespace gauntry {

// Writes the starters of Red and Blue or the opening of Yellow into a ROM image, and words the
// notes the user reads about Yellow's follower. Both writers keep one order: the sites come first,
// then, when the flag asks for it, the part that depends on them (the lab or the partner). Pieces
// of that second part may be left as they were, and their sentences are returned as a list that is
// empty when there is nothing to report. The notes only read the image, so they describe it as it
// stands at the time of the call.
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

std::vector<std::string> WriteYellowOpening(TRomImage& image, const TYellowOpening& values,
                                            bool partner) {
    WriteYellowOpeningSites(image, values);
    std::vector<std::string> leftAlone;
    if (!partner)
        return leftAlone;
    // Takes no species: the partner is made for the Pokémon the image has following, so the
    // opening's sites must be written before this call.
    const TPartnerWrites writes = WriteYellowPartner(image, TGameVersion::Yellow);
    if (!writes.refusal.empty())
        leftAlone.push_back(writes.refusal);
    // A part may be unwritten without a message; it is then passed over and the user hears nothing
    // of it.
    for (const TPartnerWrite& part : writes.parts)
        if (!part.written && !part.message.empty())
            leftAlone.push_back(part.message);
    return leftAlone;
}

std::optional<TFollowingNote> FollowingNote(const TRomImage& image, const TYellowOpening& opening,
                                            bool partner) {
    const int hero = opening.heroStarter.species;
    const int following = opening.following;
    // Missingno. is no Pokémon the player can own.
    if (hero == NoSpecies || following == NoSpecies || following == 0)
        return std::nullopt;
    const std::string name(SpeciesName(following));
    if (hero != following)
        return TFollowingNote{
            "Not the hero's starter.",
            name +
                " is not the hero's starter: nothing follows until the "
                "player owns one" +
                (partner ? ", and every " + name + " the player catches then counts as the partner."
                         : std::string("."))};
    // Pikachu following as the hero's starter ends here, before any evolution data is read.
    if (hero == *FindSpecies("Pikachu"))
        return std::nullopt;
    const std::string brief = "It stops following once it evolves.";
    // With the partner written, evolution by stone is not asked about, so a follower that can
    // evolve by stone alone gets no note; without the partner it does.
    const TEvolveCheck check = CanEvolve(image, TGameVersion::Yellow, hero,
                                         partner ? TEvolveBy::Level : TEvolveBy::LevelOrStone);
    if (check.error)
        return TFollowingNote{brief, *check.error};
    if (!check.canEvolve)
        return std::nullopt;
    return TFollowingNote{brief,
                          name + " can evolve: once it does, it no longer follows the hero."};
}

bool GameTreatsAsPartner(const TRomImage& image, int following) {
    if (following == NoSpecies)
        return false;
    const std::uint8_t byte = SpeciesToIndex(following);
    // One identity byte that differs is enough for false, so a partly changed set of checks does
    // not count.
    return std::all_of(PartnerOffsets.identity.begin(), PartnerOffsets.identity.end(),
                       [&](std::int32_t at) { return image.ReadByte(at) == byte; });
}

std::string FollowerLookNote(const TRomImage& image, int following, bool partner) {
    // An empty look falls through to what the image shows now, so a set flag alone does not
    // promise the partner's look.
    if (partner)
        if (const std::string look = PartnerLook(image, following); !look.empty())
            return "Walks as " + look;
    const std::string now = CurrentPartnerLook(image);
    if (now.empty())
        return "This ROM's own sprite";
    return (now == "Pikachu" ? "Drawn as " : "Walks as ") + now;
}

} // namespace gauntry
