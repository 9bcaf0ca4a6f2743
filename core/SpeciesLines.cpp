// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeciesLines.h"

#include "model/Evolution.h"
#include "model/RivalBattles.h"
#include "model/RivalFollow.h"

#include <algorithm>
#include <numeric>

namespace gauntry {

namespace {

// Groups species into evolution lines and looks for those lines in the rival's parties.
// ReadSpeciesLines joins each species with what it evolves into, as a forest in which every entry
// points to a lower position or to itself, and LineOf walks to the root that names the line. Once
// it has returned, `line` holds the roots directly, and RivalOwnLines and RepeatedLineNote compare
// entries without walking.
int LineOf(std::array<int, SpeciesCount>& line, int species) {
    while (line[static_cast<std::size_t>(species)] != species)
        species = line[static_cast<std::size_t>(species)];
    return species;
}

// A member's species, or nothing for a byte of no species and for Missingno., which has no
// line.
std::optional<std::size_t> MemberSpecies(const TLevelSpecies& member) {
    if (member.species < 1 || member.species >= SpeciesCount)
        return std::nullopt;
    return static_cast<std::size_t>(member.species);
}

} // namespace

TSpeciesLines ReadSpeciesLines(const TRomImage& image, TGameVersion version) {
    TSpeciesLines lines;
    // For each species, those it evolves into; the second pass needs it complete to see two steps
    // ahead.
    std::array<std::vector<int>, SpeciesCount> into;
    // Each species starts as a line of its own, pointing to itself.
    std::iota(lines.line.begin(), lines.line.end(), 0);
    lines.basic.fill(true);
    lines.basic[0] = false;
    for (int species = 1; species < SpeciesCount; ++species) {
        TEvolutions read = ReadEvolutions(image, version, species);
        if (read.error) {
            // A fresh object, so that the caller gets the error without half-joined lines.
            TSpeciesLines refused;
            refused.error = std::move(read.error);
            return refused;
        }
        for (const TEvolution& evolution : read.evolutions) {
            into[static_cast<std::size_t>(species)].push_back(evolution.species);
            lines.basic[static_cast<std::size_t>(evolution.species)] = false;
            // Joined under the lower position, so that a line's name never depends on the
            // order in which its evolutions were read.
            const int a = LineOf(lines.line, species);
            const int b = LineOf(lines.line, evolution.species);
            // The higher root is hung under the lower, which keeps the walk in LineOf from
            // looping. With 1 into 2 and 2 into 3, entry 2 points to 1, then entry 3 does too. Two
            // species already joined have equal roots and nothing changes.
            lines.line[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
    // A second pass, because a later species can still clear a `basic` flag or join two lines
    // during the first.
    for (int species = 1; species < SpeciesCount; ++species) {
        const auto at = static_cast<std::size_t>(species);
        lines.line[at] = LineOf(lines.line, species);
        // One evolution that itself evolves is enough: with 1 into 2 into 3, species 1 qualifies,
        // while 2 is not basic.
        for (const int next : into[at])
            if (lines.basic[at] && !into[static_cast<std::size_t>(next)].empty())
                lines.threeStage[at] = true;
    }
    return lines;
}

std::vector<int> RivalOwnLines(const TRomImage& image, TGameVersion version,
                               const TSpeciesLines& lines) {
    std::array<bool, SpeciesCount> own{};
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty party = ReadRivalParty(image, battle);
        // Slots count from 1, hence k + 1. The slot that StarterLineSlot names is passed over, as
        // its line is not counted as his own.
        for (int k = 0; k < battle.size; ++k)
            if (k + 1 != StarterLineSlot(battle.location))
                if (const auto species = MemberSpecies(party.members[static_cast<std::size_t>(k)]))
                    own[static_cast<std::size_t>(lines.line[*species])] = true;
    }
    // Reading the marks in order gives each line once, however many members share it.
    std::vector<int> ascending;
    for (int line = 1; line < SpeciesCount; ++line)
        if (own[static_cast<std::size_t>(line)])
            ascending.push_back(line);
    return ascending;
}

std::optional<std::string> RepeatedLineNote(const TRomImage& image, TGameVersion version) {
    const TSpeciesLines lines = ReadSpeciesLines(image, version);
    // Without readable lines there is nothing to compare, so the error is dropped and no note is
    // given.
    if (lines.error)
        return std::nullopt;
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty party = ReadRivalParty(image, battle);
        for (int i = 0; i < battle.size; ++i) {
            const auto first = MemberSpecies(party.members[static_cast<std::size_t>(i)]);
            // A first member without a line ends the inner loop at once. Starting at i + 1
            // compares each pair once, and the first match found is the only one reported.
            for (int k = i + 1; first && k < battle.size; ++k) {
                const auto second = MemberSpecies(party.members[static_cast<std::size_t>(k)]);
                if (!second || lines.line[*first] != lines.line[*second])
                    continue;
                std::string note(LocationName(battle.location));
                if (battle.caseNumber != NoCase)
                    note += ", case " + std::to_string(battle.caseNumber);
                const std::string name(SpeciesName(static_cast<int>(*first)));
                if (*first == *second)
                    return note + ": the rival holds two " + name;
                return note + ": the rival holds " + name + " and " +
                       std::string(SpeciesName(static_cast<int>(*second))) + ", two of one line";
            }
        }
    }
    return std::nullopt;
}

} // namespace gauntry
