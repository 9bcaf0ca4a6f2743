// SPDX-License-Identifier: GPL-3.0-or-later
#include "RivalBattles.h"

#include "detail/SiteBytes.h"

namespace gauntry {

using namespace detail;

namespace {

// Looks up rival battles by version, location and case in the header's constant tables, and copies
// a party between the image and a TRivalParty. A caller first picks a TRivalBattle, by
// FindRivalBattle or by walking RivalBattleTable, then hands it to ReadRivalParty or
// WriteRivalParty. Those two take the place and length of the party from that record alone.
constexpr std::array<std::string_view, LocationCount> LocationNames = {
    "Route 22 (1)", "Cerulean City", "SS Anne",        "Pok\xC3\xA9mon Tower",
    "Silph Co.",    "Route 22 (2)",  "Indigo Plateau",
};

} // namespace

std::string_view LocationName(int location) {
    if (location < 0 || location >= LocationCount)
        return {};
    return LocationNames[static_cast<std::size_t>(location)];
}

std::optional<int> FindLocation(std::string_view name) {
    for (int location = 0; location < LocationCount; ++location)
        if (SameIgnoringCase(name, LocationNames[static_cast<std::size_t>(location)]))
            return location;
    return std::nullopt;
}

TRivalBattleList RivalBattleTable(TGameVersion version) {
    if (IsYellow(version))
        return {YellowRivalBattles.data(), YellowRivalBattles.size()};
    return {RedBlueRivalBattles.data(), RedBlueRivalBattles.size()};
}

int PartySize(int location) {
    for (const TRivalBattle& battle : RedBlueRivalBattles)
        if (battle.location == location)
            return battle.size;
    return 0;
}

// Asking for case 1 is enough: a location with cases has a row for it, and a NoCase row answers to
// any case. An unknown location finds no row and gives false.
bool LocationHasCases(TGameVersion version, int location) {
    const auto battle = FindRivalBattle(version, location, 1);
    return battle && battle->caseNumber != NoCase;
}

std::optional<TRivalBattle> FindRivalBattle(TGameVersion version, int location, int caseNumber) {
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        if (battle.location != location)
            continue;
        if (battle.caseNumber == NoCase || battle.caseNumber == caseNumber)
            return battle;
    }
    return std::nullopt;
}

TRivalParty ReadRivalParty(const TRomImage& image, const TRivalBattle& battle) {
    TRivalParty party;
    party.size = battle.size;
    for (int k = 0; k < battle.size; ++k) {
        // Two bytes a member, level first: member k = 2 of the battle at 0x3A200 has its level at
        // 0x3A204 and its species at 0x3A205.
        const std::int32_t at = battle.offset + 2 * k;
        party.members[static_cast<std::size_t>(k)] = ReadLevelSpecies(image, at, at + 1);
    }
    return party;
}

void WriteRivalParty(TRomImage& image, const TRivalBattle& battle, const TRivalParty& party) {
    // The count comes from the battle, not from party.size, so the caller must have filled that
    // many members.
    for (int k = 0; k < battle.size; ++k) {
        const std::int32_t at = battle.offset + 2 * k;
        const TLevelSpecies& member = party.members[static_cast<std::size_t>(k)];
        image.WriteByte(at, member.level);
        WriteSpecies(image, at + 1, member.species);
    }
}

} // namespace gauntry
