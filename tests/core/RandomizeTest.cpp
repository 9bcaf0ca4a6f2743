// SPDX-License-Identifier: GPL-3.0-or-later
// The draw: the generator against fixed vectors, the range it maps to, the rules and lines read
// from fixture images with evolution data of their own, the level change at its edges, whole
// draws against the documents they must give, and what applying a draw gives the rival.

#include "core/Randomize.h"
#include "core/json/EditDocument.h"
#include "fixtures/EvolutionFixture.h"
#include "fixtures/RomFixture.h"
#include "model/RivalFollow.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace gauntry {
namespace {

using TBytes = std::vector<std::uint8_t>;
constexpr std::uint64_t MaxSeed = std::numeric_limits<std::uint64_t>::max();

int Species(const char* name) {
    return *FindSpecies(name);
}

std::set<int> SpeciesSet(std::initializer_list<const char*> names) {
    std::set<int> set;
    for (const char* name : names)
        set.insert(Species(name));
    return set;
}

std::set<int> AsSet(const std::vector<int>& list) {
    return {list.begin(), list.end()};
}

// The first outputs of SplitMix64, worked out apart from this code; the 1234567 row is the
// sequence published with the generator's reference implementations.
TEST(SplitMix64, GivesTheFixedVectors) {
    const std::pair<std::uint64_t, std::array<std::uint64_t, 5>> rows[] = {
        {0,
         {0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F, 0xF88BB8A8724C81EC,
          0x1B39896A51A8749B}},
        {1,
         {0x910A2DEC89025CC1, 0xBEEB8DA1658EEC67, 0xF893A2EEFB32555E, 0x71C18690EE42C90B,
          0x71BB54D8D101B5B9}},
        {1234567,
         {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
          16408922859458223821u}},
        {MaxSeed,
         {0xE4D971771B652C20, 0xE99FF867DBF682C9, 0x382FF84CB27281E9, 0x6D1DB36CCBA982D2,
          0xB4A0472E578069AE}},
    };
    for (const auto& [seed, outputs] : rows) {
        TSplitMix64 numbers(seed);
        for (const std::uint64_t expected : outputs)
            EXPECT_EQ(numbers.Next(), expected) << "seed " << seed;
    }
}

// Seed 0 gives 0xE220... first, above 2^63: for n = 2^63 + 1 that value lies in the top part
// that would favour the low numbers, so it is drawn again and the second output taken.
TEST(SplitMix64, DrawsAgainAboveTheLastWholeMultipleOfTheRange) {
    EXPECT_EQ(TSplitMix64(0).Below((std::uint64_t(1) << 63) + 1), 0x6E789E6AA1B965F4u);
    // A power of two divides 2^64: nothing is drawn again.
    EXPECT_EQ(TSplitMix64(0).Below(std::uint64_t(1) << 32), 0x7B1DCDAFu);
    EXPECT_EQ(TSplitMix64(0).Below(5), 0xE220A8397B1DCDAFu % 5);
    TSplitMix64 one(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(one.Below(1), 0u);
}

TEST(ScaleLevel, RoundsHalfUpAndKeepsWithin2To100) {
    struct TRow {
        int level, percent, expected;
    };
    const TRow rows[] = {
        {5, 10, 6},     // 5.5
        {5, -10, 5},    // 4.5
        {15, 10, 17},   // 16.5
        {10, -5, 10},   // 9.5
        {14, 20, 17},   // 16.8
        {14, -20, 11},  // 11.2
        {5, -50, 3},    // 2.5, the lowest change
        {3, -50, 2},    // 1.5
        {2, -50, 2},    // 1, kept at 2
        {0, 20, 2},     // a level of 0 is no level the game uses
        {2, 0, 2},      // the lowest level a change makes
        {100, 0, 100},  // the highest
        {49, 100, 98},  // the highest change
        {50, 100, 100}, // 100 exactly
        {65, 100, 100}, // 130, kept at 100
        {99, 1, 100},   // 99.99
        {255, -50, 100} // a byte no release holds
    };
    for (const TRow& row : rows)
        EXPECT_EQ(ScaleLevel(row.level, row.percent), row.expected)
            << row.level << " by " << row.percent << "%";
}

TEST(ParseSeed, TakesDecimalDigitsUpToTheLargest64BitNumber) {
    const std::pair<const char*, std::optional<std::uint64_t>> rows[] = {
        {"0", 0},
        {"1234", 1234},
        {"007", 7},
        {"18446744073709551615", MaxSeed},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(ParseSeed(text), expected) << '"' << text << '"';
}

TEST(DrawSummary, NamesTheSeedTheRuleAndTheChange) {
    EXPECT_EQ(DrawSummary({1234, TStarterRule::ThreeStage, 20}),
              "Seed 1234, starters three-stage, rival levels +20%");
    EXPECT_EQ(DrawSummary({MaxSeed, TStarterRule::Basic, -50}),
              "Seed 18446744073709551615, starters basic, rival levels -50%");
    EXPECT_EQ(DrawSummary({0, TStarterRule::Any, 0}),
              "Seed 0, starters any, rival levels unchanged");
    for (const TStarterRule rule :
         {TStarterRule::ThreeStage, TStarterRule::Basic, TStarterRule::Any})
        EXPECT_EQ(FindStarterRule(StarterRuleName(rule)), rule);
    EXPECT_EQ(FindStarterRule("Basic"), std::nullopt);
}

// ---- The rules and the lines ----

// The fixture's evolutions: the three starter lines, Dratini's and Abra's (its last step by
// trade) have two steps; Pikachu, Eevee and their stones one.
TEST(StarterRules, ReadTheFixturesOwnEvolutions) {
    for (const TGameVersion version : {TGameVersion::Red, TGameVersion::Yellow}) {
        const TSpeciesLines lines = ReadSpeciesLines(fixtures::BuildImage(version), version);
        ASSERT_FALSE(lines.error) << *lines.error;
        EXPECT_EQ(AsSet(StarterCandidates(lines, TStarterRule::ThreeStage)),
                  SpeciesSet({"Bulbasaur", "Charmander", "Squirtle", "Abra", "Dratini"}));
        const std::set<int> evolved = SpeciesSet(
            {"Ivysaur", "Venusaur", "Charmeleon", "Charizard", "Wartortle", "Blastoise", "Raichu",
             "Flareon", "Jolteon", "Vaporeon", "Dragonair", "Dragonite", "Kadabra", "Alakazam"});
        const std::vector<int> basic = StarterCandidates(lines, TStarterRule::Basic);
        EXPECT_EQ(basic.size(), 151u - evolved.size());
        for (const int species : basic)
            EXPECT_EQ(evolved.count(species), 0u) << SpeciesName(species);
        const std::vector<int> any = StarterCandidates(lines, TStarterRule::Any);
        ASSERT_EQ(any.size(), 151u);
        EXPECT_EQ(any.front(), 1); // Missingno. never
        EXPECT_EQ(lines.line[static_cast<std::size_t>(Species("Flareon"))],
                  lines.line[static_cast<std::size_t>(Species("Jolteon"))]);
    }
}

// A hack's own evolutions: Mew evolves into Snorlax and Snorlax into Pikachu (Mew is then a
// three-stage start; Snorlax and Pikachu are no longer basic); Dragonair also evolves into
// Venusaur, which joins Dratini's line to Bulbasaur's through a species both reach.
TBytes HackedRom(TGameVersion version) {
    TBytes rom = fixtures::BuildRom(version);
    using fixtures::ByLevel;
    const auto record = [](std::initializer_list<std::vector<std::uint8_t>> entries) {
        std::vector<std::uint8_t> bytes;
        for (const auto& entry : entries)
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        bytes.push_back(0x00);
        return bytes;
    };
    std::uint16_t at = fixtures::SpareEvolutionAddress;
    const auto put = [&](const char* species, const std::vector<std::uint8_t>& bytes) {
        fixtures::PutEvolutionRecord(rom, version, Species(species), bytes, at);
        at = static_cast<std::uint16_t>(at + bytes.size());
    };
    put("Mew", record({ByLevel(30, "Snorlax")}));
    put("Snorlax", record({ByLevel(40, "Pikachu")}));
    put("Dragonair", record({ByLevel(55, "Dragonite"), ByLevel(60, "Venusaur")}));
    return rom;
}

TEST(StarterRules, FollowAHacksEvolutionsInEitherDirection) {
    const TSpeciesLines lines =
        ReadSpeciesLines(TRomImage(HackedRom(TGameVersion::Red)), TGameVersion::Red);
    ASSERT_FALSE(lines.error) << *lines.error;
    EXPECT_EQ(AsSet(StarterCandidates(lines, TStarterRule::ThreeStage)),
              SpeciesSet({"Bulbasaur", "Charmander", "Squirtle", "Abra", "Dratini", "Mew"}));
    const std::vector<int> basic = StarterCandidates(lines, TStarterRule::Basic);
    for (const char* name : {"Snorlax", "Pikachu"})
        EXPECT_EQ(std::count(basic.begin(), basic.end(), Species(name)), 0) << name;
    const auto line = [&](const char* name) {
        return lines.line[static_cast<std::size_t>(Species(name))];
    };
    EXPECT_EQ(line("Dratini"), line("Bulbasaur"));
    EXPECT_EQ(line("Raichu"), line("Mew"));
    EXPECT_NE(line("Dratini"), line("Charmander"));
}

// The species a draw gives: the three balls, or Yellow's hero's starter and rival's starter.
std::vector<int> Drawn(const TEditSet& e, TGameVersion version) {
    if (IsYellow(version))
        return {*e.heroStarter.species, *e.rivalStarter.species};
    return {*e.starters[0], *e.starters[1], *e.starters[2]};
}

// Over many seeds: every species drawn is one the rule lets through, no two from one line, none
// the rival will carry from a line he carries of his own (Abra's, on this image), and each of
// the others is drawn sometimes.
TEST(Randomize, DrawsOnlyAllowedSpeciesOfDifferentLines) {
    for (const TGameVersion version : {TGameVersion::Red, TGameVersion::Yellow}) {
        const TRomImage image(HackedRom(version));
        const TSpeciesLines lines = ReadSpeciesLines(image, version);
        const std::vector<int> own = RivalOwnLines(image, version, lines);
        for (const TStarterRule rule :
             {TStarterRule::ThreeStage, TStarterRule::Basic, TStarterRule::Any}) {
            const std::set<int> allowed = AsSet(StarterCandidates(lines, rule));
            std::set<int> seen, seenByRival;
            for (std::uint64_t seed = 0; seed < 400; ++seed) {
                const TRandomized draw = Randomize(image, version, {seed, rule, 0});
                ASSERT_FALSE(draw.error) << *draw.error;
                const std::vector<int> drawn = Drawn(draw.edits, version);
                std::set<int> drawnLines;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    const int line = lines.line[static_cast<std::size_t>(drawn[i])];
                    EXPECT_EQ(allowed.count(drawn[i]), 1u) << SpeciesName(drawn[i]);
                    drawnLines.insert(line);
                    seen.insert(drawn[i]);
                    // Yellow's hero's starter is no species the rival carries.
                    if (IsYellow(version) && i == 0)
                        continue;
                    seenByRival.insert(drawn[i]);
                    EXPECT_EQ(std::count(own.begin(), own.end(), line), 0)
                        << SpeciesName(drawn[i]) << ", seed " << seed;
                }
                EXPECT_EQ(drawnLines.size(), drawn.size()) << "seed " << seed;
            }
            if (rule == TStarterRule::ThreeStage) {
                EXPECT_EQ(seenByRival,
                          SpeciesSet({"Bulbasaur", "Charmander", "Squirtle", "Dratini", "Mew"}));
                // Abra too, as Yellow's hero's starter.
                if (IsYellow(version)) {
                    EXPECT_EQ(seen, allowed);
                }
            } else {
                EXPECT_GT(seen.size(), allowed.size() / 2);
            }
        }
    }
}

// Pidgey's line as the games have it, and so a three-stage line the rival carries (Pidgey at
// Route 22 (1), Pidgeotto and Pidgeot later); Dratini's line, and on request those of the
// starters, cut short after one step.
TBytes RivalsLineRom(TGameVersion version, const std::vector<const char*>& cut) {
    TBytes rom = fixtures::BuildRom(version);
    std::uint16_t at = fixtures::SpareEvolutionAddress;
    const auto put = [&](const char* species, const std::vector<std::uint8_t>& record) {
        fixtures::PutEvolutionRecord(rom, version, Species(species), record, at);
        at = static_cast<std::uint16_t>(at + record.size());
    };
    std::vector<std::uint8_t> pidgey = fixtures::ByLevel(18, "Pidgeotto");
    pidgey.push_back(0x00);
    std::vector<std::uint8_t> pidgeotto = fixtures::ByLevel(36, "Pidgeot");
    pidgeotto.push_back(0x00);
    put("Pidgey", pidgey);
    put("Pidgeotto", pidgeotto);
    put("Dragonair", {0x00});
    for (const char* middle : cut)
        put(middle, {0x00});
    return rom;
}

// Three-stage leaves Bulbasaur's, Charmander's, Squirtle's, Pidgey's and Abra's lines here; the
// rival carries the last two. Red and Blue: each seed draws the three others. Yellow: the
// hero's starter may be any of the five, the rival's never his own.
TEST(Randomize, NeverGivesTheRivalALineHeCarriesOfHisOwn) {
    const std::set<int> starters = SpeciesSet({"Bulbasaur", "Charmander", "Squirtle"});
    const TRomImage blue(RivalsLineRom(TGameVersion::Blue, {}));
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const TRandomized draw =
            Randomize(blue, TGameVersion::Blue, {seed, TStarterRule::ThreeStage, 0});
        ASSERT_FALSE(draw.error) << *draw.error;
        EXPECT_EQ(AsSet(Drawn(draw.edits, TGameVersion::Blue)), starters) << "seed " << seed;
    }

    const TRomImage yellow(RivalsLineRom(TGameVersion::Yellow, {}));
    std::set<int> heroes, rivals;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        const TRandomized draw =
            Randomize(yellow, TGameVersion::Yellow, {seed, TStarterRule::ThreeStage, 0});
        ASSERT_FALSE(draw.error) << *draw.error;
        heroes.insert(*draw.edits.heroStarter.species);
        rivals.insert(*draw.edits.rivalStarter.species);
    }
    EXPECT_EQ(heroes, SpeciesSet({"Bulbasaur", "Charmander", "Squirtle", "Pidgey", "Abra"}));
    EXPECT_EQ(rivals, starters);

    // One line left for Yellow's rival: the hero's starter leaves it to him, whatever the seed.
    const TRomImage one(RivalsLineRom(TGameVersion::Yellow, {"Ivysaur", "Wartortle"}));
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const TRandomized draw =
            Randomize(one, TGameVersion::Yellow, {seed, TStarterRule::ThreeStage, 0});
        ASSERT_FALSE(draw.error) << *draw.error;
        EXPECT_NE(draw.edits.heroStarter.species, Species("Charmander")) << "seed " << seed;
        EXPECT_EQ(draw.edits.rivalStarter.species, Species("Charmander")) << "seed " << seed;
    }
}

// Where the rival's own lines take what the rule leaves, the refusal says so; every seed is
// refused alike.
TEST(Randomize, RefusesWhatTheRuleLeavesOnceTheRivalsOwnLinesAreLeftOut) {
    const struct {
        TGameVersion version;
        std::vector<const char*> cut;
        std::string error;
    } rows[] = {
        {TGameVersion::Blue,
         {"Wartortle"},
         "The rule \"three-stage\", with the rival's own lines left out, leaves species of only "
         "2 lines in this ROM (Bulbasaur's and Charmander's), and Pok\xC3\xA9mon Blue needs three "
         "starters of different lines"},
        {TGameVersion::Red,
         {"Ivysaur", "Charmeleon", "Wartortle"},
         "The rule \"three-stage\", with the rival's own lines left out, leaves no species in "
         "this ROM"},
        {TGameVersion::Yellow,
         {"Ivysaur", "Charmeleon", "Wartortle"},
         "The rule \"three-stage\", with the rival's own lines left out, leaves no species in "
         "this ROM for the rival's starter"},
    };
    for (const auto& row : rows) {
        const TRomImage image(RivalsLineRom(row.version, row.cut));
        for (const std::uint64_t seed : {0u, 1u, 2u}) {
            const TRandomized draw =
                Randomize(image, row.version, {seed, TStarterRule::ThreeStage, 0});
            ASSERT_TRUE(draw.error);
            EXPECT_EQ(*draw.error, row.error);
        }
    }
}

// Yellow: the hero's starter, Oak's catch and the following Pokémon are the one species drawn,
// at the levels they had; the rival follows, Oak's lab is no matter of Yellow's.
TEST(Randomize, YellowsOpeningTakesOneSpeciesAndTheRivalAnother) {
    const TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    const TRandomized draw =
        Randomize(image, TGameVersion::Yellow, {7, TStarterRule::ThreeStage, 0});
    ASSERT_FALSE(draw.error) << *draw.error;
    const TEditSet& e = draw.edits;
    EXPECT_EQ(e.heroStarter.species, Species("Squirtle"));
    EXPECT_EQ(e.oakCatches.species, Species("Squirtle"));
    EXPECT_EQ(e.following, Species("Squirtle"));
    EXPECT_EQ(e.rivalStarter.species, Species("Bulbasaur"));
    EXPECT_FALSE(e.heroStarter.level || e.oakCatches.level || e.rivalStarter.level);
    EXPECT_TRUE(e.rivalFollowsStarters);
    EXPECT_TRUE(e.rivalBattles.empty());
    const TYellowOpening opening = ReadYellowOpeningSites(draw.applied.image);
    EXPECT_EQ(opening.following, Species("Squirtle"));
    EXPECT_EQ(opening.heroStarter.level, 5);
    EXPECT_EQ(opening.oakCatch.level, 5);
}

// ---- Too few species, and data that cannot be followed ----

// Squirtle's line cut short after one step: three three-stage lines are left, then two.
TBytes FewLinesRom(TGameVersion version, bool dropSquirtle) {
    TBytes rom = fixtures::BuildRom(version);
    const std::vector<std::uint8_t> empty = {0x00};
    fixtures::PutEvolutionRecord(rom, version, Species("Dratini"), empty);
    fixtures::PutEvolutionRecord(rom, version, Species("Kadabra"), empty);
    if (dropSquirtle)
        fixtures::PutEvolutionRecord(rom, version, Species("Wartortle"), empty);
    return rom;
}

TEST(Randomize, RefusesARuleThatLeavesTooFewLines) {
    const TRomImage three(FewLinesRom(TGameVersion::Blue, false));
    EXPECT_FALSE(Randomize(three, TGameVersion::Blue, {5, TStarterRule::ThreeStage, 0}).error);

    const TRomImage two(FewLinesRom(TGameVersion::Blue, true));
    const TRandomized refused =
        Randomize(two, TGameVersion::Blue, {5, TStarterRule::ThreeStage, 0});
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(*refused.error,
              "The rule \"three-stage\" leaves species of only 2 lines in this ROM (Bulbasaur's "
              "and Charmander's), and Pok\xC3\xA9mon Blue needs three starters of different lines");
    EXPECT_TRUE(refused.applied.image.Bytes().empty());
    // "basic" leaves plenty.
    EXPECT_FALSE(Randomize(two, TGameVersion::Blue, {5, TStarterRule::Basic, 0}).error);

    // Yellow needs two lines: two are enough, one is not.
    TBytes yellow = FewLinesRom(TGameVersion::Yellow, true);
    EXPECT_FALSE(
        Randomize(TRomImage(yellow), TGameVersion::Yellow, {5, TStarterRule::ThreeStage, 0}).error);
    fixtures::PutEvolutionRecord(yellow, TGameVersion::Yellow, Species("Ivysaur"), {0x00},
                                 fixtures::SpareEvolutionAddress + 8);
    const TRandomized one =
        Randomize(TRomImage(yellow), TGameVersion::Yellow, {5, TStarterRule::ThreeStage, 0});
    ASSERT_TRUE(one.error);
    EXPECT_EQ(*one.error, "The rule \"three-stage\" leaves species of only 1 line in this ROM "
                          "(Charmander's), and Pok\xC3\xA9mon Yellow needs two: the hero's "
                          "starter and, from another line, the rival's");
}

TEST(Randomize, RefusesWhatTheReaderOrTheFollowRefuses) {
    // A record no starter's line needs still refuses the draw: the lines need every record.
    TBytes pointer = fixtures::BuildRom(TGameVersion::Red);
    fixtures::PointEvolutions(pointer, TGameVersion::Red, Species("Snorlax"), 0x1234);
    // A party not framed as the English game frames it: the follow would read wrong levels.
    TBytes frame = fixtures::BuildRom(TGameVersion::Yellow);
    frame[0x3A4A4 - 1] = 0x12;
    const struct {
        TGameVersion version;
        TBytes rom;
        int percent;
        std::string error;
    } rows[] = {
        {TGameVersion::Red, pointer, 0,
         "The evolution data of Snorlax points outside bank 0x0E (0x1234)"},
        {TGameVersion::Yellow, frame, 0,
         "The rival cannot follow the starters: The rival battle at Pok\xC3\xA9mon Tower, case 1 "
         "is not where this editor expects it (0x03A4A3: 0xFF expected, 0x12 found)"},
        {TGameVersion::Red, fixtures::BuildRom(TGameVersion::Red), 101,
         "The change to the rival's levels must be from -50 to +100 percent, not 101"},
        {TGameVersion::None, fixtures::BuildRom(TGameVersion::Red), 0,
         "The file is none of Pok\xC3\xA9mon Red, Blue and Yellow"},
    };
    for (const auto& row : rows) {
        const TRandomized draw =
            Randomize(TRomImage(row.rom), row.version, {1, TStarterRule::Any, row.percent});
        ASSERT_TRUE(draw.error);
        EXPECT_EQ(*draw.error, row.error);
    }
}

// Hundreds of draws, applied: no rival party holds one line twice. Its lines are read apart
// from the core, from the fixture's own records, whose parties carry Pidgey (a "basic" and
// "any" species) and Abra (a "three-stage" one) of the rival's own. 40 seeds spread over the
// 64-bit range, each with one of four level changes, for each game and rule.
TEST(Randomize, NoDrawGivesARivalPartyOneLineTwice) {
    const std::array<int, SpeciesCount> line = fixtures::FixtureLines();
    constexpr int percents[] = {0, -50, 20, 100};
    for (const TGameVersion version :
         {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        const TRomImage image = fixtures::BuildImage(version);
        for (const TStarterRule rule :
             {TStarterRule::ThreeStage, TStarterRule::Basic, TStarterRule::Any}) {
            for (std::uint64_t k = 0; k < 40; ++k) {
                const TRandomizeOptions options{k * 0x9E3779B97F4A7C15u, rule, percents[k % 4]};
                const TRandomized draw = Randomize(image, version, options);
                ASSERT_FALSE(draw.error) << *draw.error;
                for (const TRivalBattle& battle : RivalBattleTable(version)) {
                    const TRivalParty party = ReadRivalParty(draw.applied.image, battle);
                    std::set<int> lines;
                    for (int m = 0; m < battle.size; ++m) {
                        const int species = party.members[static_cast<std::size_t>(m)].species;
                        ASSERT_TRUE(species > 0 && species < SpeciesCount);
                        lines.insert(line[static_cast<std::size_t>(species)]);
                    }
                    EXPECT_EQ(lines.size(), static_cast<std::size_t>(battle.size))
                        << VersionDisplayName(version) << ", " << DrawSummary(options) << ": "
                        << LocationName(battle.location) << ", case " << battle.caseNumber;
                }
            }
        }
    }
}

// ---- The rival's levels ----

// Every member of every battle at its new level, the first battle and Yellow's rival starter
// included; the line follows at the new levels and every other member keeps its species.
TEST(Randomize, TheRivalFollowsAtHisNewLevelsAndOthersKeepTheirSpecies) {
    for (const TGameVersion version :
         {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        const TRomImage original = fixtures::BuildImage(version);
        for (const int percent : {-50, -20, 30, 100}) {
            for (std::uint64_t seed = 1; seed <= 5; ++seed) {
                const TRandomized draw =
                    Randomize(original, version, {seed, TStarterRule::ThreeStage, percent});
                ASSERT_FALSE(draw.error) << *draw.error;
                const TRomImage& applied = draw.applied.image;
                // Nothing is left for the follow to change.
                const TRivalFollow again = DeriveRivalFollow(applied, version);
                ASSERT_FALSE(again.error);
                EXPECT_TRUE(ChangedSlots(again).empty());
                for (const TRivalBattle& battle : RivalBattleTable(version)) {
                    const TRivalParty before = ReadRivalParty(original, battle);
                    const TRivalParty after = ReadRivalParty(applied, battle);
                    for (int k = 0; k < battle.size; ++k) {
                        const auto at = static_cast<std::size_t>(k);
                        EXPECT_EQ(after.members[at].level,
                                  ScaleLevel(before.members[at].level, percent));
                        if (k + 1 != StarterLineSlot(battle.location)) {
                            EXPECT_EQ(after.members[at].species, before.members[at].species);
                        }
                    }
                }
                if (IsYellow(version)) {
                    EXPECT_EQ(ReadYellowOpeningSites(applied).rivalStarter.level,
                              ScaleLevel(5, percent));
                } else {
                    for (const TLevelSpecies& member :
                         ReadStarterSites(applied, version).firstBattle)
                        EXPECT_EQ(member.level, ScaleLevel(5, percent));
                }
            }
        }
    }
}

// A change of 0 writes no level at all.
TEST(Randomize, NoChangeWritesNoLevel) {
    const TRandomized draw = Randomize(fixtures::BuildImage(TGameVersion::Red), TGameVersion::Red,
                                       {3, TStarterRule::Basic, 0});
    ASSERT_FALSE(draw.error);
    EXPECT_TRUE(draw.edits.rivalBattles.empty());
    for (const TMemberEdit& member : draw.edits.firstRivalBattle)
        EXPECT_FALSE(member.species || member.level);
    EXPECT_TRUE(draw.edits.lab);
    TRandomizeOptions alone{3, TStarterRule::Basic, 0};
    alone.lab = false;
    EXPECT_FALSE(
        Randomize(fixtures::BuildImage(TGameVersion::Red), TGameVersion::Red, alone).edits.lab);
}

// ---- Whole draws, byte for byte ----

std::string DrawText(const char* name) {
    const auto path = std::filesystem::path(GAUNTRY_DRAWS) / name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "no draw " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct TDrawRow {
    const char* file;
    TGameVersion version;
    TRandomizeOptions options;
};

TEST(Randomize, GivesTheFixedDocuments) {
    const TDrawRow rows[] = {
        {"red-1-three-stage.json", TGameVersion::Red, {1, TStarterRule::ThreeStage, 0}},
        {"red-2024-any-plus-20.json", TGameVersion::Red, {2024, TStarterRule::Any, 20}},
        {"blue-max-basic-minus-50.json", TGameVersion::Blue, {MaxSeed, TStarterRule::Basic, -50}},
        {"yellow-7-three-stage-plus-100.json",
         TGameVersion::Yellow,
         {7, TStarterRule::ThreeStage, 100}},
        {"yellow-0-any.json", TGameVersion::Yellow, {0, TStarterRule::Any, 0}},
    };
    for (const TDrawRow& row : rows) {
        const TRandomized draw =
            Randomize(fixtures::BuildImage(row.version), row.version, row.options);
        ASSERT_FALSE(draw.error) << *draw.error;
        EXPECT_EQ(FormatEdits(draw.edits, row.version), DrawText(row.file)) << row.file;
    }
}

// ---- The document of an edit set ----

void ExpectSameMember(const TMemberEdit& a, const TMemberEdit& b) {
    EXPECT_EQ(a.species, b.species);
    EXPECT_EQ(a.level, b.level);
}

void ExpectSameEdits(const TEditSet& a, const TEditSet& b) {
    EXPECT_EQ(a.starters, b.starters);
    for (std::size_t i = 0; i < 3; ++i)
        ExpectSameMember(a.firstRivalBattle[i], b.firstRivalBattle[i]);
    EXPECT_EQ(a.starterLevel, b.starterLevel);
    ExpectSameMember(a.oakCatches, b.oakCatches);
    EXPECT_EQ(a.following, b.following);
    ExpectSameMember(a.heroStarter, b.heroStarter);
    ExpectSameMember(a.rivalStarter, b.rivalStarter);
    ASSERT_EQ(a.rivalBattles.size(), b.rivalBattles.size());
    for (std::size_t i = 0; i < a.rivalBattles.size(); ++i) {
        EXPECT_EQ(a.rivalBattles[i].battle.offset, b.rivalBattles[i].battle.offset);
        for (std::size_t k = 0; k < MaxPartySize; ++k)
            ExpectSameMember(a.rivalBattles[i].members[k], b.rivalBattles[i].members[k]);
    }
    EXPECT_EQ(a.rivalFollowsStarters, b.rivalFollowsStarters);
    EXPECT_EQ(a.lab, b.lab);
}

TEST(FormatEdits, ParsesBackAsTheSameEdits) {
    TEditSet red;
    red.starters = {Species("Missingno."), std::nullopt, Species("Mew")};
    red.firstRivalBattle[1].level = 0;
    red.firstRivalBattle[2].species = Species("Eevee");
    red.starterLevel = 100;
    red.lab = false;
    TPartyEdit silph{*FindRivalBattle(TGameVersion::Red, 4, 3), {}};
    silph.members[0] = {Species("Mew"), 255};
    silph.members[4].level = 1;
    red.rivalBattles.push_back(silph);
    red.rivalBattles.push_back({*FindRivalBattle(TGameVersion::Red, 0, 1), {}});

    TEditSet yellow;
    yellow.following = Species("Pikachu");
    yellow.rivalStarter = {Species("Jolteon"), 9};
    yellow.rivalFollowsStarters = true;
    yellow.rivalBattles.push_back({*FindRivalBattle(TGameVersion::Yellow, 1, NoCase), {}});
    yellow.rivalBattles.back().members[3].species = Species("Snorlax");

    const std::pair<TGameVersion, TEditSet> rows[] = {
        {TGameVersion::Red, red},
        {TGameVersion::Yellow, yellow},
        {TGameVersion::Blue, {}},
        {TGameVersion::Yellow, Randomize(fixtures::BuildImage(TGameVersion::Yellow),
                                         TGameVersion::Yellow, {9, TStarterRule::Any, 40})
                                   .edits},
    };
    for (const auto& [version, edits] : rows) {
        const std::string text = FormatEdits(edits, version);
        const TParsedEdits parsed = ParseEdits(text, version);
        ASSERT_FALSE(parsed.error) << DescribeEditError(*parsed.error) << "\n" << text;
        ExpectSameEdits(parsed.edits, edits);
    }
    EXPECT_EQ(FormatEdits({}, TGameVersion::Blue),
              "{\"format\": 1, \"game\": \"Pok\xC3\xA9mon Blue\"}\n");
}

} // namespace
} // namespace gauntry
