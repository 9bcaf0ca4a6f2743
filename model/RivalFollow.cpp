// SPDX-License-Identifier: GPL-3.0-or-later
#include "RivalFollow.h"

#include "Evolution.h"
#include "StarterSites.h"
#include "YellowOpening.h"
#include "detail/SiteBytes.h"

#include <climits>

namespace gauntry {

using namespace detail;

namespace {

// Works out which species the rival's starter should have become in each of his battles, and can
// write the result into the image. DeriveRivalFollow checks the bytes around every party, reads an
// evolution chain for each of the three lines, then lists each slot with its species before and
// after. RivalFollowsStarters derives first and then writes only the slots that differ; levels are
// read but never changed. A refusal comes back as an error with no slots, so nothing is written.
struct TLocationLine {
    int slot;
    TLineStage redBlue;
    TLineStage yellow;
};

using S = TLineStage;
// Indexed by location. The slot counts party members from 1 and here equals the party's size, so
// the starter's line is always the last member.
constexpr std::array<TLocationLine, LocationCount> LocationLines = {{
    {2, S::Base, S::Base},   // Route 22 (1)
    {4, S::Base, S::Base},   // Cerulean City: the release keeps the base species at 17
    {4, S::Middle, S::Base}, // SS Anne
    {5, S::Middle, S::Base}, // Pokémon Tower
    {5, S::Final, S::Final}, // Silph Co.
    {6, S::Final, S::Final}, // Route 22 (2)
    {6, S::Final, S::Final}, // Indigo Plateau
}};

// The branch the release gives the rival for cases 1 to 3: Jolteon, Flareon, Vaporeon.
constexpr std::array<int, 3> CaseBranches = {135, 136, 134};

// Both forms begin with a small letter, which CheckFrame turns into a capital to open its
// sentence.
std::string BattleName(int location, int caseNumber) {
    std::string name = location == LabBattle
                           ? std::string("the first rival battle")
                           : "the rival battle at " + std::string(LocationName(location));
    if (caseNumber != NoCase)
        name += ", case " + std::to_string(caseNumber);
    return name;
}

// The byte the English game holds next to a site; anything else means the data has moved and
// the site's bytes belong to something else.
std::optional<std::string> CheckFrame(const TRomImage& image, std::int32_t offset,
                                      std::uint8_t expected, int location, int caseNumber) {
    // A read past the end gives an empty optional, which equals no byte, so a file that is too
    // short fails the same test.
    const auto found = image.ReadByte(offset);
    if (found == expected)
        return std::nullopt;
    std::string text = BattleName(location, caseNumber);
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + " is not where this editor expects it (" + Hex(static_cast<unsigned>(offset), 6) +
           ": " + Hex(expected, 2) + " expected, " +
           (found ? Hex(*found, 2) + " found" : std::string("the file ends before")) + ")";
}

std::optional<std::string> CheckFrames(const TRomImage& image, TGameVersion version) {
    if (!IsYellow(version)) {
        // The first battle's sites are checked for Red and Blue only; Yellow gets no such slots in
        // DeriveRivalFollow either.
        for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i)
            if (auto error = CheckFrame(image, FirstRivalBattleSites[i].level.offset - 1, 0x00,
                                        LabBattle, static_cast<int>(i) + 1))
                return error;
        if (auto error =
                CheckFrame(image, FirstRivalBattleSites[2].species + 1, 0x00, LabBattle, 3))
            return error;
    }
    // Trainer data: a party starts after an 0xFF and is closed by an 0x00.
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        if (auto error =
                CheckFrame(image, battle.offset - 1, 0xFF, battle.location, battle.caseNumber))
            return error;
        // Two bytes a member put the closing byte right after the last species: for the battle at
        // 0x3A1EE with 2 members, the 0xFF is at 0x3A1ED and the 0x00 at 0x3A1F2.
        if (auto error = CheckFrame(image, battle.offset + 2 * battle.size, 0x00, battle.location,
                                    battle.caseNumber))
            return error;
    }
    return std::nullopt;
}

std::string LineName(TGameVersion version, std::size_t caseIndex) {
    if (IsYellow(version))
        return "The rival's starter";
    // The literal is split because the B of Ball is a hex digit and would be taken into the escape
    // before it. The number undoes the order of RedBlueRivalLines: case indexes 0, 1, 2 name balls
    // 2, 3, 1.
    return "Pok\xC3\xA9"
           "Ball " +
           std::to_string((caseIndex + 1) % 3 + 1);
}

// Takes up to the stage's number of evolution steps and stops early where the line ends or the
// level is too low. If the steps needed levels 16 and 36, a member at level 25 would stop after
// the first, even with a final stage.
int Follow(const TEvolutionChain& chain, int species, TLineStage stage, std::uint8_t level,
           int caseNumber) {
    int steps = stage == TLineStage::Base ? 0 : stage == TLineStage::Middle ? 1 : INT_MAX;
    // The chain holds no loop, so even a final stage ends.
    for (; steps > 0; --steps) {
        // The chain must hold an entry for every species reached, with an empty list for one that
        // does not evolve.
        const std::vector<TEvolution>& evolutions = chain.bySpecies.at(species);
        if (evolutions.empty())
            break;
        const TEvolution* step = &evolutions.front();
        // Where a species has several evolutions, the case picks the branch: case 2 takes species
        // 136 if it is among them. With NoCase, or with no match, the first one listed stands.
        if (evolutions.size() > 1 && caseNumber >= 1 && caseNumber <= 3)
            for (const TEvolution& evolution : evolutions)
                if (evolution.species == CaseBranches[static_cast<std::size_t>(caseNumber - 1)]) {
                    step = &evolution;
                    break;
                }
        // Only evolutions by level are held back by the member's level; those by other methods go
        // through at any level.
        if (step->method == TEvolutionMethod::Level && level < step->level)
            break;
        species = step->species;
    }
    return species;
}

TRivalFollow Refused(std::string error) {
    TRivalFollow follow;
    follow.error = std::move(error);
    return follow;
}

} // namespace

// LabBattle has no row in LocationLines, so it is answered before the range test. The result
// counts from 1, and 0 means no such location.
int StarterLineSlot(int location) {
    if (location == LabBattle)
        return 1;
    if (location < 0 || location >= LocationCount)
        return 0;
    return LocationLines[static_cast<std::size_t>(location)].slot;
}

TLineStage StarterLineStage(TGameVersion version, int location) {
    if (location < 0 || location >= LocationCount)
        return TLineStage::Base;
    const TLocationLine& line = LocationLines[static_cast<std::size_t>(location)];
    return IsYellow(version) ? line.yellow : line.redBlue;
}

// In case 1 the rival holds the second ball's species, in case 2 the third's and in case 3 the
// first's. LineName depends on this order.
TRivalLines RedBlueRivalLines(const std::array<int, 3>& balls) {
    return {balls[1], balls[2], balls[0]};
}

// The three lines are the same species, but the case can still choose different branches in
// Follow.
TRivalLines YellowRivalLines(int rivalStarter) {
    return {rivalStarter, rivalStarter, rivalStarter};
}

TRivalLines StoredRivalLines(const TRomImage& image, TGameVersion version) {
    if (IsYellow(version))
        return YellowRivalLines(ReadYellowOpeningSites(image).rivalStarter.species);
    return RedBlueRivalLines(ReadStarterSites(image, version).starters);
}

TRivalFollow DeriveRivalFollow(const TRomImage& image, TGameVersion version,
                               const TRivalLines& lines) {
    if (version == TGameVersion::None)
        return Refused("The file is none of Pok\xC3\xA9mon Red, Blue and Yellow");
    // The frames come first, so that no level or species is taken from data that has moved.
    if (auto error = CheckFrames(image, version))
        return Refused(std::move(*error));

    std::array<TEvolutionChain, 3> chains;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == NoSpecies || lines[i] < 0 || lines[i] >= SpeciesCount)
            return Refused(LineName(version, i) + " holds no species this editor knows");
        // Its byte would end the rival's party where it stands.
        if (lines[i] == 0)
            return Refused(LineName(version, i) +
                           " holds Missingno., which the rival cannot carry");
        chains[i] = ReadEvolutionChain(image, version, lines[i]);
        if (chains[i].error)
            return Refused(std::move(*chains[i].error));
    }

    TRivalFollow follow;
    const auto add = [&](int location, int caseNumber, std::int32_t levelAt,
                         std::int32_t speciesAt) {
        const std::size_t line =
            caseNumber == NoCase ? 0 : static_cast<std::size_t>(caseNumber - 1);
        TLineSlot slot;
        slot.location = location;
        slot.caseNumber = caseNumber;
        slot.slot = StarterLineSlot(location);
        slot.offset = speciesAt;
        slot.level = ReadLevel(image, levelAt);
        slot.before = ReadSpecies(image, speciesAt);
        slot.after =
            Follow(chains[line], lines[line],
                   location == LabBattle ? TLineStage::Base : StarterLineStage(version, location),
                   slot.level, caseNumber);
        follow.lineSlots.push_back(slot);
    };
    if (!IsYellow(version))
        for (std::size_t i = 0; i < FirstRivalBattleSites.size(); ++i)
            add(LabBattle, static_cast<int>(i) + 1, FirstRivalBattleSites[i].level.offset,
                FirstRivalBattleSites[i].species);
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        // The slot counts from 1, hence the minus 1: Cerulean City's case 1 starts at 0x3A200, so
        // slot 4 has its level at 0x3A206 and its species at 0x3A207.
        const std::int32_t member = battle.offset + 2 * (StarterLineSlot(battle.location) - 1);
        add(battle.location, battle.caseNumber, member, member + 1);
    }
    return follow;
}

TRivalFollow DeriveRivalFollow(const TRomImage& image, TGameVersion version) {
    return DeriveRivalFollow(image, version, StoredRivalLines(image, version));
}

// Keeps the order of lineSlots and leaves out slots that already hold the right species, so their
// bytes are not rewritten.
std::vector<TLineSlot> ChangedSlots(const TRivalFollow& follow) {
    std::vector<TLineSlot> changed;
    for (const TLineSlot& slot : follow.lineSlots)
        if (slot.after != slot.before)
            changed.push_back(slot);
    return changed;
}

// The returned slots still show the species from before the writing, so a caller can report what
// changed. Check its error to tell a refusal from a run that had nothing to change.
TRivalFollow RivalFollowsStarters(TRomImage& image, TGameVersion version,
                                  const TRivalLines& lines) {
    TRivalFollow follow = DeriveRivalFollow(image, version, lines);
    // Every frame was checked by the derivation before a single byte is written.
    for (const TLineSlot& slot : ChangedSlots(follow))
        WriteSpecies(image, slot.offset, slot.after);
    return follow;
}

TRivalFollow RivalFollowsStarters(TRomImage& image, TGameVersion version) {
    return RivalFollowsStarters(image, version, StoredRivalLines(image, version));
}

} // namespace gauntry
