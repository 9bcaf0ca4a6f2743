// SPDX-License-Identifier: GPL-3.0-or-later
#include "Randomize.h"

#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <vector>

namespace gauntry {

namespace {

// Draws starters from a seed, scales the rival's levels and returns both as an edit set together
// with its result on a copy of the image. Randomize reads the evolution lines, filters the
// candidates by rule and by the lines already in use, and only then takes numbers from
// TSplitMix64. The lists and the order of the draws therefore fix what a seed gives: reordering
// either changes the outcome of existing seeds. Failures come back through Refused as a message.
// The parsers and names beside it turn user input into options and options into text.
constexpr std::array<TStarterRule, 3> Rules = {TStarterRule::ThreeStage, TStarterRule::Basic,
                                               TStarterRule::Any};

// `taken` holds line numbers, not species. The order of the candidates is kept, since a drawn
// number is an index into the list.
std::vector<int> Outside(const std::vector<int>& candidates, const TSpeciesLines& lines,
                         const std::vector<int>& taken) {
    std::vector<int> left;
    for (const int species : candidates) {
        const int line = lines.line[static_cast<std::size_t>(species)];
        if (std::find(taken.begin(), taken.end(), line) == taken.end())
            left.push_back(species);
    }
    return left;
}

// The first species of each line the list holds, in list order.
std::vector<int> LineFirsts(const std::vector<int>& species, const TSpeciesLines& lines) {
    // Indexed by line, not by species, so the second species of a line finds its mark already set.
    std::array<bool, SpeciesCount> seen{};
    std::vector<int> firsts;
    for (const int one : species) {
        const auto line = static_cast<std::size_t>(lines.line[static_cast<std::size_t>(one)]);
        if (!seen[line])
            firsts.push_back(one);
        seen[line] = true;
    }
    return firsts;
}

// "only 2 lines in this ROM (Bulbasaur's and Charmander's)", each named by its first species,
// naming the rival's own lines too where leaving them out is what took the rest.
std::string TooFewLines(TGameVersion version, TStarterRule rule, const std::vector<int>& left,
                        const TSpeciesLines& lines, bool rivalLinesLeftOut) {
    const std::string named = "The rule \"" + std::string(StarterRuleName(rule)) + "\"" +
                              (rivalLinesLeftOut ? ", with the rival's own lines left out," : "");
    // On Yellow only the rival's starter is drawn from the filtered list, so the message says
    // whose choice ran out.
    if (left.empty())
        return named + " leaves no species in this ROM" +
               (IsYellow(version) && rivalLinesLeftOut ? " for the rival's starter" : "");
    const std::vector<int> firsts = LineFirsts(left, lines);
    std::string names;
    // Joins as "A's", "A's and B's" or "A's, B's and C's": the last name takes " and ", the ones
    // between take a comma.
    for (std::size_t i = 0; i < firsts.size(); ++i)
        names += (i == 0                   ? ""
                  : i + 1 == firsts.size() ? " and "
                                           : ", ") +
                 std::string(SpeciesName(firsts[i])) + "'s";
    const std::string need = IsYellow(version)
                                 ? "two: the hero's starter and, from another line, the rival's"
                                 : "three starters of different lines";
    return named + " leaves species of only " + std::to_string(firsts.size()) +
           (firsts.size() == 1 ? " line" : " lines") + " in this ROM (" + names + "), and " +
           std::string(VersionDisplayName(version)) + " needs " + need;
}

// The edits and the applied result stay at their defaults, so no half-made draw leaves with the
// error.
TRandomized Refused(std::string error) {
    TRandomized result;
    result.error = std::move(error);
    return result;
}

// Every member of every rival battle at its new level; the species stay for the follow, or
// as they are.
void ScaleRivalParties(const TRomImage& image, TGameVersion version, int percent, TEditSet& edits) {
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        // Levels are read from the unedited image, so each is scaled once from its original value.
        const TRivalParty party = ReadRivalParty(image, battle);
        TPartyEdit edit{battle, {}};
        for (int k = 0; k < battle.size; ++k) {
            const auto at = static_cast<std::size_t>(k);
            edit.members[at].level =
                static_cast<std::uint8_t>(ScaleLevel(party.members[at].level, percent));
        }
        edits.rivalBattles.push_back(edit);
    }
}

} // namespace

// Lines that carry an error give an empty list, as their flags mean nothing. Counting starts at 1
// to pass over Missingno.
std::vector<int> StarterCandidates(const TSpeciesLines& lines, TStarterRule rule) {
    std::vector<int> candidates;
    if (lines.error)
        return candidates;
    for (int species = 1; species < SpeciesCount; ++species) {
        const auto at = static_cast<std::size_t>(species);
        if (rule == TStarterRule::Any || (rule == TStarterRule::Basic && lines.basic[at]) ||
            (rule == TStarterRule::ThreeStage && lines.threeStage[at]))
            candidates.push_back(species);
    }
    return candidates;
}

std::uint64_t TSplitMix64::Next() {
    // The state moves by a fixed step and only the copy in `z` is mixed, so the sequence depends
    // on the seed alone. The unsigned arithmetic is meant to wrap at 64 bits.
    std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::uint64_t TSplitMix64::Below(std::uint64_t n) {
    // 2^64 mod n values at the top would make the first numbers likelier by one in 2^64 / n.
    const std::uint64_t excess = (0 - n) % n;
    // `0 - n` wraps to 2^64 - n, which has the same remainder as 2^64. For n = 3 the excess is 1,
    // so only the topmost value is drawn again; for a power of two it is 0 and none is.
    const std::uint64_t last = std::numeric_limits<std::uint64_t>::max() - excess;
    std::uint64_t value = Next();
    while (value > last)
        value = Next();
    return value % n;
}

std::string_view StarterRuleName(TStarterRule rule) {
    switch (rule) {
    case TStarterRule::ThreeStage:
        return "three-stage";
    case TStarterRule::Basic:
        return "basic";
    case TStarterRule::Any:
        break;
    }
    return "any";
}

// The match is exact, so "Basic" is not found.
std::optional<TStarterRule> FindStarterRule(std::string_view name) {
    for (const TStarterRule rule : Rules)
        if (StarterRuleName(rule) == name)
            return rule;
    return std::nullopt;
}

std::string_view StarterRuleMeaning(TStarterRule rule) {
    switch (rule) {
    case TStarterRule::ThreeStage:
        return "species that no other evolves into, with two evolutions after them";
    case TStarterRule::Basic:
        return "species that no other evolves into";
    case TStarterRule::Any:
        break;
    }
    return "every species but Missingno.";
}

std::string_view RivalLinesLeftOut() {
    return "The lines of the rival's own Pok\xC3\xA9mon are left out (on Yellow, for his starter "
           "only)";
}

int ScaleLevel(int level, int percent) {
    // Adding 50 before the division rounds half up: level 5 at +20 gives 650 / 100 = 6, and at -50
    // gives 300 / 100 = 3. Level 1 at -50 gives 1 and is raised to 2. Even at 0 percent the clamp
    // would move level 1 or 120, which is why Randomize skips scaling altogether when there is no
    // change.
    const int scaled = (level * (100 + percent) + 50) / 100;
    return std::clamp(scaled, MinScaledLevel, MaxScaledLevel);
}

std::string DrawSummary(const TRandomizeOptions& options) {
    const std::string levels =
        options.rivalLevels == 0
            ? std::string("unchanged")
            : (options.rivalLevels > 0 ? "+" : "") + std::to_string(options.rivalLevels) + "%";
    return "Seed " + std::to_string(options.seed) + ", starters " +
           std::string(StarterRuleName(options.rule)) + ", rival levels " + levels;
}

std::uint64_t NewSeed() {
    std::random_device source;
    // Its numbers are 32 bits wide wherever it is built.
    const std::uint64_t high = source() & 0xFFFFFFFFu;
    // A second draw supplies the low half. Two separate statements also fix which draw becomes
    // which half.
    const std::uint64_t low = source() & 0xFFFFFFFFu;
    return high << 32 | low;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying whether value * 10 + digit would pass the maximum. After
        // 1844674407370955161 a digit 5 still fits, as (max - 5) / 10 is that same number; with a
        // digit 6 the quotient is one lower and the text is refused.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

TRandomized Randomize(const TRomImage& image, TGameVersion version,
                      const TRandomizeOptions& options) {
    if (version == TGameVersion::None)
        return Refused("The file is none of Pok\xC3\xA9mon Red, Blue and Yellow");
    const int percent = options.rivalLevels;
    // ScaleLevel does not check its percentage, so the range is enforced here before any level is
    // touched.
    if (percent < MinRivalLevelChange || percent > MaxRivalLevelChange)
        return Refused("The change to the rival's levels must be from " +
                       std::to_string(MinRivalLevelChange) + " to +" +
                       std::to_string(MaxRivalLevelChange) + " percent, not " +
                       std::to_string(percent));

    const TSpeciesLines lines = ReadSpeciesLines(image, version);
    if (lines.error)
        return Refused(*lines.error);
    const std::vector<int> candidates = StarterCandidates(lines, options.rule);
    // A line the rival carries of his own would be his twice once he follows the starters.
    const std::vector<int> forRival =
        Outside(candidates, lines, RivalOwnLines(image, version, lines));
    // Serves the wording of a refusal only: the rival's lines are mentioned when leaving them out
    // really removed a candidate.
    const bool leftOut = forRival.size() < candidates.size();

    // Each species is drawn from those outside the lines drawn before it.
    TSplitMix64 numbers(options.seed);
    // `drawn` holds the species in the order drawn, `taken` the line of each, for the next filter.
    std::vector<int> drawn, taken;
    // `from` must not be empty, or Below would divide by zero. The counts of lines checked before
    // the draws guarantee that something is left each time.
    const auto draw = [&](const std::vector<int>& from) {
        drawn.push_back(from[numbers.Below(from.size())]);
        taken.push_back(lines.line[static_cast<std::size_t>(drawn.back())]);
    };
    if (IsYellow(version)) {
        // Counts lines, not species: two species of one line could not serve both the hero and the
        // rival.
        if (LineFirsts(candidates, lines).size() < 2)
            return Refused(TooFewLines(version, options.rule, candidates, lines, false));
        if (forRival.empty())
            return Refused(TooFewLines(version, options.rule, forRival, lines, true));
        // The hero's starter never takes the one line left for the rival's.
        const std::vector<int> rivalFirsts = LineFirsts(forRival, lines);
        // With a single line left for the rival, the hero is drawn outside it, and the check for
        // two lines ensures there is another. With two or more, whichever line the hero takes
        // still leaves the rival one.
        draw(rivalFirsts.size() == 1
                 ? Outside(candidates, lines,
                           {lines.line[static_cast<std::size_t>(rivalFirsts.front())]})
                 : candidates);
        draw(Outside(forRival, lines, taken));
    } else {
        if (LineFirsts(forRival, lines).size() < 3)
            return Refused(TooFewLines(version, options.rule, forRival, lines, leftOut));
        // Each draw uses up one line, so three lines at the start leave at least one for the third
        // draw.
        while (drawn.size() < 3)
            draw(Outside(forRival, lines, taken));
    }

    TRandomized result;
    TEditSet& edits = result.edits;
    if (IsYellow(version)) {
        // The first species drawn is the hero's, the second the rival's; swapping them would break
        // the filter for the rival's own lines.
        edits.heroStarter.species = drawn[0];
        edits.oakCatches.species = drawn[0];
        edits.following = drawn[0];
        edits.rivalStarter.species = drawn[1];
        // At 0 the level is left out of the edits, so the image's own level stays even where it
        // lies outside 2 to 100.
        if (percent != 0)
            edits.rivalStarter.level = static_cast<std::uint8_t>(
                ScaleLevel(ReadYellowOpeningSites(image).rivalStarter.level, percent));
        edits.partner = options.partner;
    } else {
        // The order of the draws is the order of the starters.
        for (std::size_t i = 0; i < 3; ++i)
            edits.starters[i] = drawn[i];
        if (percent != 0) {
            const TRedBlueStarters read = ReadStarterSites(image, version);
            for (std::size_t i = 0; i < 3; ++i)
                edits.firstRivalBattle[i].level =
                    static_cast<std::uint8_t>(ScaleLevel(read.firstBattle[i].level, percent));
        }
        edits.lab = options.lab;
    }
    // Applies to all three games, after the edits particular to each.
    if (percent != 0)
        ScaleRivalParties(image, version, percent, edits);
    edits.rivalFollowsStarters = true;

    // Whatever the follow or a writer refuses refuses the draw: nothing comes of it.
    result.applied = ApplyEdits(image, version, edits);
    // Returning through Refused drops the edits gathered so far along with the failed result.
    if (result.applied.error)
        return Refused(*result.applied.error);
    return result;
}

std::optional<int> ParseWholeNumber(const std::string& text, int min, int max) {
    // `at` is the first digit's place. Empty text and a lone sign both leave it equal to the size,
    // which the next test refuses.
    std::size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    // Seven digits at most: past them no value is in range, and none can overflow.
    if (at == text.size() || text.size() - at > 7)
        return std::nullopt;
    int value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    // The first character can be read here because empty text was refused above. "-50" is built up
    // as 5, then 50, and negated before the range test.
    if (text[0] == '-')
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace gauntry
