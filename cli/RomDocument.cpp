// SPDX-License-Identifier: GPL-3.0-or-later
#include "RomDocument.h"

#include "core/Starters.h"
#include "core/json/JsonText.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

#include <cstdio>

namespace gauntry::cli {

namespace {

// Turns what the model reads from a ROM image into plain text for people: ShowText builds the
// whole report, and LayoutSummary the sentence on the layout that the report includes. Small
// helpers format single values, and ShowText strings their results together. It branches on the
// version, since Yellow has an opening of its own where the other games have starters and a lab,
// and then writes the layout and the rival battles for either. Nothing is kept between calls.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    // The width counts the digits after 0x and pads with zeros: the value 5 with 2 digits gives
    // 0x05. A value that needs more digits is printed whole, at most eight for 32 bits, which with
    // 0x and the terminator takes 11 of the 16 characters.
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// A species for people; for a byte in no catalogue entry, the byte itself.
std::string SpeciesText(int position, std::optional<std::uint8_t> stored) {
    if (position != NoSpecies)
        return std::string(SpeciesName(position));
    return stored ? "unknown species (byte " + Hex(*stored, 2) + ")" : "nothing (past the end)";
}

std::string MemberText(const TLevelSpecies& member) {
    return std::to_string(member.level) + " " + SpeciesText(member.species, member.stored);
}

// Columns are counted in characters, not bytes: "Pokémon Tower" is 13 wide.
std::string Padded(const std::string& text, std::size_t width) {
    std::size_t shown = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 for them and they
    // are not counted: é is C3 A9, and only C3 adds to the width.
    for (const char c : text)
        shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // A text as wide as its column or wider comes back uncut and without a space; the test also
    // keeps the unsigned subtraction from wrapping round.
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

// "Oak's lab: title screen release, ..." for the states of a writer's parts.
template <typename TStates, typename TName, typename TStatusName>
std::string StatesLine(const std::string& label, const TStates& states, TName name,
                       TStatusName statusName) {
    // name gets the whole state and statusName only its status, so one template serves the lab's
    // regions and Yellow's partner parts.
    std::string text = label + ":";
    for (std::size_t i = 0; i < states.size(); ++i)
        text += (i ? ", " : " ") + std::string(name(states[i])) + " " +
                std::string(statusName(states[i].status));
    return text + "\n";
}

std::string CaseText(int caseNumber) {
    return caseNumber == NoCase ? "no case" : "case " + std::to_string(caseNumber);
}

} // namespace

std::string LayoutSummary(const TLayoutReport& layout) {
    switch (layout.status) {
    case TLayoutStatus::Release:
        // Hex puts 0x in front and substr(2) takes it off again, so the checksum shows as eight
        // bare digits.
        return "a known English release" +
               (layout.crc32 ? " (CRC-32 " + Hex(*layout.crc32, 8).substr(2) + ")" : std::string());
    case TLayoutStatus::Edited:
        return "English, edited (all " + std::to_string(layout.checked) + " checked places hold)";
    case TLayoutStatus::Unknown:
        break;
    }
    std::string text = "unknown: " + std::to_string(layout.differing) + " of " +
                       std::to_string(layout.checked) + " checked places differ";
    for (std::size_t i = 0; i < layout.firstDiffering.size(); ++i) {
        const TLayoutPlace& place = layout.firstDiffering[i];
        text += i == 0 ? " (" : "; ";
        text += Hex(static_cast<std::uint32_t>(place.offset), 6) + ": " + Hex(place.expected, 2) +
                " expected, " + (place.found ? Hex(*place.found, 2) + " found" : "past the end");
    }
    // The bracket was opened by the first listed place, so it is closed only if there was one.
    // With 2 places listed of 5 that differ the text ends in "; ...)", with 2 of 2 in ")".
    if (!layout.firstDiffering.empty())
        text += static_cast<int>(layout.firstDiffering.size()) < layout.differing ? "; ...)" : ")";
    return text;
}

std::string ShowText(const TRomImage& image, TGameVersion version, const TLayoutReport& layout) {
    std::string text = "Game: " + std::string(VersionDisplayName(version)) + "\n";
    if (IsYellow(version)) {
        const TYellowOpening o = ReadYellowOpeningSites(image);
        text += "Oak catches: " + MemberText(o.oakCatch) + "\n";
        // The game stores the follower's species byte plus 1; show what is stored.
        text += "Following Pok\xC3\xA9mon: " + SpeciesText(o.following, o.storedFollowing) +
                (o.following == NoSpecies && o.storedFollowing ? ", plus 1" : "") + "\n";
        text += "Follower: " + FollowerLookNote(image, o.following, false) + "\n";
        text += "Hero's starter: " + MemberText(o.heroStarter) + "\n";
        text += "Rival's starter: " + MemberText(o.rivalStarter) + "\n";
        if (const auto note = FollowingNote(image, o, GameTreatsAsPartner(image, o.following)))
            text += "Note: " + note->full + "\n";
        text += StatesLine(
            "Partner", ReadYellowPartner(image, version),
            [](const TPartnerPartState& state) { return PartnerPartName(state.part); },
            PartnerStatusName);
    } else {
        const TRedBlueStarters values = ReadStarterSites(image, version);
        text += "Starters:";
        for (std::size_t i = 0; i < 3; ++i)
            text += (i ? ", " : " ") + SpeciesText(values.starters[i], values.storedStarters[i]);
        text += "\nFirst rival battle:";
        // Cases are counted from 1 and the array from 0, so firstBattle[0] is shown as case 1.
        for (std::size_t i = 0; i < 3; ++i)
            text += (i ? ", " : " ") + CaseText(static_cast<int>(i) + 1) + ": " +
                    MemberText(values.firstBattle[i]);
        text += "\nStarter level: " + std::to_string(values.starterLevel) + "\n";
        text += StatesLine(
            "Oak's lab", ReadStarterLab(image, version),
            [](const TLabRegionState& state) { return LabRegionName(state.region); },
            LabStatusName);
    }
    text += "Layout: " + LayoutSummary(layout) + "\n";
    text += "Rival battles:\n";
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty party = ReadRivalParty(image, battle);
        text += "  " + Padded(std::string(LocationName(battle.location)), 16) +
                Padded(CaseText(battle.caseNumber), 9) +
                Padded(Hex(static_cast<std::uint32_t>(battle.offset), 5), 9);
        // party.size bounds the loop, so entries of members past it are not shown.
        for (int k = 0; k < party.size; ++k)
            text += (k ? ", " : "") + MemberText(party.members[static_cast<std::size_t>(k)]);
        text += "\n";
    }
    return text;
}

} // namespace gauntry::cli
