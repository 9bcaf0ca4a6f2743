// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RivalFollow.h"
#include "ExpectedSites.h"
#include "fixtures/EvolutionFixture.h"
#include "fixtures/RomFixture.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gauntry;

namespace {

int Named(const char* name) {
    const auto position = FindSpecies(name);
    EXPECT_TRUE(position.has_value()) << name;
    return position.value_or(NoSpecies);
}

// The member that carries the line at locations 0 to 6, written out apart from the model's.
constexpr int LineSlot[LocationCount] = {2, 4, 4, 5, 5, 6, 6};

std::size_t LineSpeciesAt(const expected::TBattleRow& battle) {
    return static_cast<std::size_t>(battle.offset + 2 * (LineSlot[battle.location] - 1) + 1);
}

// "Jolteon/Flareon/Vaporeon" gives case 1 to 3 their own species; one name is every case's.
std::string ForCase(const std::string& text, int caseNumber) {
    std::size_t from = 0;
    for (int i = 1; i < caseNumber; ++i) {
        const std::size_t slash = text.find('/', from);
        if (slash == std::string::npos)
            return text;
        from = slash + 1;
    }
    return text.substr(from, text.find('/', from) - from);
}

// Puts starters into a fixture through the model's writers, as a user's edit would: balls 1 to
// 3 for Red and Blue (the first battle keeps what it holds), the rival's starter for Yellow.
std::vector<std::uint8_t> WithStarters(TGameVersion version,
                                       const std::array<const char*, 3>& names) {
    TRomImage image = fixtures::BuildImage(version);
    if (IsYellow(version)) {
        TYellowOpening opening = ReadYellowOpeningSites(image);
        opening.rivalStarter.species = Named(names[0]);
        WriteYellowOpeningSites(image, opening);
    } else {
        TRedBlueStarters starters = ReadStarterSites(image, version);
        for (std::size_t i = 0; i < 3; ++i)
            starters.starters[i] = Named(names[i]);
        WriteStarterSites(image, version, starters);
    }
    return image.Bytes();
}

std::string Describe(const TLineSlot& slot) {
    return (slot.location == LabBattle ? std::string("first battle")
                                       : std::string(LocationName(slot.location))) +
           " case " + std::to_string(slot.caseNumber);
}

class ReleaseTest : public testing::TestWithParam<TGameVersion> {};

// The rule gives back the release's own teams: on fixtures that carry them, not one byte moves.
TEST_P(ReleaseTest, ReleaseStartersChangeNoByte) {
    const TGameVersion version = GetParam();
    const auto original = fixtures::BuildRom(version);
    TRomImage image(original);
    const TRivalFollow follow = RivalFollowsStarters(image, version);
    ASSERT_FALSE(follow.error.has_value()) << *follow.error;
    EXPECT_EQ(follow.lineSlots.size(), IsYellow(version) ? 15u : 24u);
    EXPECT_TRUE(ChangedSlots(follow).empty());
    EXPECT_TRUE(fixtures::Differences(original, image.Bytes()).empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, ReleaseTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         [](const auto& info) {
                             return std::string(VersionDisplayName(info.param).substr(9));
                         });

struct TFollowRow {
    const char* name;
    TGameVersion version;
    std::array<const char*, 3> starters; // balls 1 to 3; Yellow: the rival's starter first
    const char* firstBattle;             // Red and Blue
    std::array<const char*, LocationCount> battles;
};

void PrintTo(const TFollowRow& row, std::ostream* out) {
    *out << row.name;
}

class FollowTest : public testing::TestWithParam<TFollowRow> {};

// The species of every slot of the line, per battle and case, and nothing written but the
// species bytes whose species changes.
TEST_P(FollowTest, GivesEachBattleAndCaseItsSpecies) {
    const TFollowRow& row = GetParam();
    const TGameVersion version = row.version;
    const auto before = WithStarters(version, row.starters);
    TRomImage image(before);
    const TRivalFollow follow = RivalFollowsStarters(image, version);
    ASSERT_FALSE(follow.error.has_value()) << *follow.error;

    std::vector<std::size_t> changed;
    std::size_t next = 0;
    if (!IsYellow(version))
        for (int caseNumber = 1; caseNumber <= 3; ++caseNumber) {
            ASSERT_LT(next, follow.lineSlots.size());
            const TLineSlot& slot = follow.lineSlots[next++];
            SCOPED_TRACE(Describe(slot));
            const auto at = static_cast<std::size_t>(expected::FirstBattle[caseNumber - 1].second);
            EXPECT_EQ(slot.location, LabBattle);
            EXPECT_EQ(slot.caseNumber, caseNumber);
            EXPECT_EQ(slot.offset, static_cast<std::int32_t>(at));
            EXPECT_EQ(SpeciesName(slot.after), ForCase(row.firstBattle, caseNumber));
            if (before[at] != SpeciesToIndex(slot.after))
                changed.push_back(at);
        }
    for (const expected::TBattleRow& battle : expected::Battles(version)) {
        ASSERT_LT(next, follow.lineSlots.size());
        const TLineSlot& slot = follow.lineSlots[next++];
        SCOPED_TRACE(Describe(slot));
        const std::size_t at = LineSpeciesAt(battle);
        EXPECT_EQ(slot.location, battle.location);
        EXPECT_EQ(slot.caseNumber, battle.caseNumber);
        EXPECT_EQ(slot.slot, LineSlot[battle.location]);
        EXPECT_EQ(slot.offset, static_cast<std::int32_t>(at));
        EXPECT_EQ(slot.level, before[at - 1]);
        EXPECT_EQ(slot.before, IndexToSpecies(before[at]).value_or(NoSpecies));
        EXPECT_EQ(SpeciesName(slot.after),
                  ForCase(row.battles[battle.location], battle.caseNumber));
        EXPECT_EQ(image.Bytes()[at], SpeciesToIndex(slot.after));
        if (before[at] != SpeciesToIndex(slot.after))
            changed.push_back(at);
    }
    EXPECT_EQ(next, follow.lineSlots.size());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(fixtures::Differences(before, image.Bytes()), changed);
    EXPECT_EQ(ChangedSlots(follow).size(), changed.size());
}

// clang-format off
const TFollowRow FollowRows[] = {
    // The headline: the rival takes ball 2, 3, 1 for cases 1, 2, 3; a middle stage allows
    // Eevee its one stone step; Mew and Snorlax never evolve.
    {"RedMewEeveeSnorlax", TGameVersion::Red, {"Mew", "Eevee", "Snorlax"}, "Eevee/Snorlax/Mew",
     {"Eevee/Snorlax/Mew", "Eevee/Snorlax/Mew", "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew",
      "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew"}},
    {"BlueMewEeveeSnorlax", TGameVersion::Blue, {"Mew", "Eevee", "Snorlax"}, "Eevee/Snorlax/Mew",
     {"Eevee/Snorlax/Mew", "Eevee/Snorlax/Mew", "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew",
      "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew", "Jolteon/Snorlax/Mew"}},
    // Each case takes the release's branch, though the record lists Flareon first.
    {"RedEeveeInEveryBall", TGameVersion::Red, {"Eevee", "Eevee", "Eevee"}, "Eevee",
     {"Eevee", "Eevee", "Jolteon/Flareon/Vaporeon", "Jolteon/Flareon/Vaporeon",
      "Jolteon/Flareon/Vaporeon", "Jolteon/Flareon/Vaporeon", "Jolteon/Flareon/Vaporeon"}},
    // Levels 20 and 25 are below 30; 40 and 53 below 55.
    {"RedDratini", TGameVersion::Red, {"Dratini", "Dratini", "Dratini"}, "Dratini",
     {"Dratini", "Dratini", "Dratini", "Dratini", "Dragonair", "Dragonair", "Dragonite"}},
    // A trade needs the stage alone.
    {"RedAbra", TGameVersion::Red, {"Abra", "Abra", "Abra"}, "Abra",
     {"Abra", "Abra", "Kadabra", "Kadabra", "Alakazam", "Alakazam", "Alakazam"}},
    {"BluePikachu", TGameVersion::Blue, {"Pikachu", "Pikachu", "Pikachu"}, "Pikachu",
     {"Pikachu", "Pikachu", "Raichu", "Raichu", "Raichu", "Raichu", "Raichu"}},
    {"RedReleaseLines", TGameVersion::Red, {"Charmander", "Squirtle", "Bulbasaur"},
     "Squirtle/Bulbasaur/Charmander",
     {"Squirtle/Bulbasaur/Charmander", "Squirtle/Bulbasaur/Charmander",
      "Wartortle/Ivysaur/Charmeleon", "Wartortle/Ivysaur/Charmeleon",
      "Blastoise/Venusaur/Charizard", "Blastoise/Venusaur/Charizard", "Blastoise/Venusaur/Charizard"}},
    // Balls in another order move the lines to other cases.
    {"RedStartersTurned", TGameVersion::Red, {"Bulbasaur", "Charmander", "Squirtle"},
     "Charmander/Squirtle/Bulbasaur",
     {"Charmander/Squirtle/Bulbasaur", "Charmander/Squirtle/Bulbasaur",
      "Charmeleon/Wartortle/Ivysaur", "Charmeleon/Wartortle/Ivysaur",
      "Charizard/Blastoise/Venusaur", "Charizard/Blastoise/Venusaur", "Charizard/Blastoise/Venusaur"}},
    // Yellow is base up to Pokémon Tower, then final.
    {"YellowCharmander", TGameVersion::Yellow, {"Charmander", nullptr, nullptr}, "",
     {"Charmander", "Charmander", "Charmander", "Charmander", "Charizard", "Charizard", "Charizard"}},
    {"YellowDratini", TGameVersion::Yellow, {"Dratini", nullptr, nullptr}, "",
     {"Dratini", "Dratini", "Dratini", "Dratini", "Dragonair", "Dragonair", "Dragonite"}},
    {"YellowEevee", TGameVersion::Yellow, {"Eevee", nullptr, nullptr}, "",
     {"Eevee", "Eevee", "Eevee", "Eevee", "Jolteon/Flareon/Vaporeon", "Jolteon/Flareon/Vaporeon",
      "Jolteon/Flareon/Vaporeon"}},
    {"YellowMew", TGameVersion::Yellow, {"Mew", nullptr, nullptr}, "",
     {"Mew", "Mew", "Mew", "Mew", "Mew", "Mew", "Mew"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, FollowTest, testing::ValuesIn(FollowRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The level is the one the slot holds, not the release's: a hack that lowers or raises it moves
// the rival along his line, and the level itself stays.
TEST(RivalFollow, FollowsTheLevelEachSlotHolds) {
    const struct {
        TGameVersion version;
        int location;
        int caseNumber;
        std::uint8_t level;
        const char* species;
    } rows[] = {
        {TGameVersion::Red, 2, 1, 15, "Squirtle"},  // middle, but below 16
        {TGameVersion::Red, 3, 2, 16, "Ivysaur"},   // exactly the evolution level
        {TGameVersion::Red, 4, 1, 35, "Wartortle"}, // final, below 36
        {TGameVersion::Red, 4, 2, 32, "Venusaur"},
        {TGameVersion::Blue, 6, 3, 15, "Charmander"},  // final, below the first step
        {TGameVersion::Blue, 1, 3, 100, "Charmander"}, // base takes no step at any level
        {TGameVersion::Yellow, 4, 2, 2, "Flareon"},    // a stone needs no level
        {TGameVersion::Yellow, 3, 1, 100, "Eevee"},    // base in Yellow
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(LocationName(row.location)) + " case " +
                     std::to_string(row.caseNumber) + " level " + std::to_string(row.level));
        std::vector<std::uint8_t> before = fixtures::BuildRom(row.version);
        const auto battle = FindRivalBattle(row.version, row.location, row.caseNumber);
        ASSERT_TRUE(battle.has_value());
        const auto at = static_cast<std::size_t>(battle->offset + 2 * (LineSlot[row.location] - 1));
        before[at] = row.level;
        TRomImage image(before);
        const TRivalFollow follow = RivalFollowsStarters(image, row.version);
        ASSERT_FALSE(follow.error.has_value()) << *follow.error;
        EXPECT_EQ(SpeciesName(*IndexToSpecies(image.Bytes()[at + 1])), row.species);
        EXPECT_EQ(image.Bytes()[at], row.level);
        for (std::size_t offset : fixtures::Differences(before, image.Bytes()))
            EXPECT_EQ(offset, at + 1);
    }
}

// Starters given by the caller, as a window shows them before they are saved, win over the
// ones the image holds; several evolutions none of which is the case's give the first listed.
TEST(RivalFollow, DerivesFromTheStartersGivenWithoutWriting) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    auto record = fixtures::ByLevel(21, "Gloom");
    const auto stone = fixtures::ByStone(0x2F, "Vileplume");
    record.insert(record.end(), stone.begin(), stone.end());
    record.insert(record.end(), {0x00, 0x00});
    fixtures::PutEvolutionRecord(rom, TGameVersion::Red, Named("Oddish"), record);
    const TRomImage image(rom);

    const TRivalLines lines = RedBlueRivalLines({Named("Mew"), Named("Oddish"), Named("Snorlax")});
    EXPECT_EQ(lines, (TRivalLines{Named("Oddish"), Named("Snorlax"), Named("Mew")}));
    const TRivalFollow follow = DeriveRivalFollow(image, TGameVersion::Red, lines);
    ASSERT_FALSE(follow.error.has_value()) << *follow.error;
    EXPECT_EQ(image.Bytes(), rom);
    for (const TLineSlot& slot : follow.lineSlots) {
        if (slot.caseNumber != 1)
            continue;
        SCOPED_TRACE(Describe(slot));
        // SS Anne's 20 is below Gloom's 21; the stone branch is never taken.
        EXPECT_EQ(SpeciesName(slot.after), slot.location <= 2 ? "Oddish" : "Gloom");
    }
    EXPECT_EQ(ChangedSlots(follow).size(), 24u);
}

struct TRefusalRow {
    const char* name;
    TGameVersion version;
    void (*mutate)(std::vector<std::uint8_t>& rom);
    const char* message;
};

void PrintTo(const TRefusalRow& row, std::ostream* out) {
    *out << row.name;
}

class RefusalTest : public testing::TestWithParam<TRefusalRow> {};

// Refused as a whole: the message says why, and not one byte of the image changes.
TEST_P(RefusalTest, WritesNothingAndSaysWhy) {
    const TRefusalRow& row = GetParam();
    // Starters that would change every slot, so that a partial write could not hide.
    std::vector<std::uint8_t> rom = WithStarters(row.version, {"Mew", "Eevee", "Snorlax"});
    row.mutate(rom);
    TRomImage image(rom);
    const TRivalFollow follow = RivalFollowsStarters(image, row.version);
    EXPECT_EQ(follow.error.value_or("no error"), row.message);
    EXPECT_TRUE(follow.lineSlots.empty());
    EXPECT_TRUE(fixtures::Differences(rom, image.Bytes()).empty());
    EXPECT_EQ(DeriveRivalFollow(image, row.version).error, follow.error);
}

using V = TGameVersion;
// clang-format off
const TRefusalRow RefusalRows[] = {
    {"EeveeOutsideTheBank", V::Red,
     [](auto& rom) { fixtures::PointEvolutions(rom, V::Red, Named("Eevee"), 0x1234); },
     "The evolution data of Eevee points outside bank 0x0E (0x1234)"},
    {"JolteonOutsideTheBank", V::Blue,
     [](auto& rom) { fixtures::PointEvolutions(rom, V::Blue, Named("Jolteon"), 0xFFFF); },
     "The evolution data of Jolteon points outside bank 0x0E (0xFFFF)"},
    {"EeveeLoops", V::Red,
     [](auto& rom) {
         auto back = fixtures::ByStone(0x20, "Eevee");
         back.insert(back.end(), {0x00, 0x00});
         fixtures::PutEvolutionRecord(rom, V::Red, Named("Vaporeon"), back);
     },
     "The evolution data of Eevee loops (Eevee -> Vaporeon -> Eevee)"},
    {"YellowRivalStarterLoops", V::Yellow,
     [](auto& rom) {
         fixtures::PutEvolutionRecord(rom, V::Yellow, Named("Mew"), {0x01, 50, SpeciesToIndex(Named("Mew")), 0x00, 0x00});
     },
     "The evolution data of Mew loops (Mew -> Mew)"},
    {"RecordPastTheBank", V::Yellow,
     [](auto& rom) { fixtures::PutEvolutionRecord(rom, V::Yellow, Named("Mew"), {0x03}, 0x7FFF); },
     "The evolution data of Mew runs past the end of bank 0x0E"},
    {"PartyMoved", V::Red, [](auto& rom) { rom[0x3A444 - 1] = 0x12; },
     "The rival battle at Silph Co., case 1 is not where this editor expects it (0x03A443: 0xFF expected, 0x12 found)"},
    {"PartyNotClosed", V::Yellow, [](auto& rom) { rom[0x3A49A + 8] = 0x07; },
     "The rival battle at SS Anne is not where this editor expects it (0x03A4A2: 0x00 expected, 0x07 found)"},
    {"FirstBattleMoved", V::Blue, [](auto& rom) { rom[0x3A1E7 - 1] = 0x05; },
     "The first rival battle, case 2 is not where this editor expects it (0x03A1E6: 0x00 expected, 0x05 found)"},
    {"FileEndsBeforeTheParties", V::Red, [](auto& rom) { rom.resize(0x3A300); },
     "The rival battle at SS Anne, case 1 is not where this editor expects it (0x03A401: 0xFF expected, the file ends before)"},
    {"BallOfNoSpecies", V::Red, [](auto& rom) { rom[0x1D11F] = 0xFF; },
     "Pok\xC3\xA9" "Ball 2 holds no species this editor knows"},
    {"BallOfMissingno", V::Blue, [](auto& rom) { rom[0x1D10E] = 0x00; },
     "Pok\xC3\xA9" "Ball 1 holds Missingno., which the rival cannot carry"},
    {"YellowRivalOfNoSpecies", V::Yellow, [](auto& rom) { rom[0x3A28A] = 0xFE; },
     "The rival's starter holds no species this editor knows"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, RefusalTest, testing::ValuesIn(RefusalRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RivalFollow, RefusesAFileOfNoVersion) {
    const auto rom = fixtures::BuildRom(TGameVersion::Red);
    TRomImage image(rom);
    EXPECT_EQ(RivalFollowsStarters(image, TGameVersion::None).error.value_or(""),
              "The file is none of Pok\xC3\xA9mon Red, Blue and Yellow");
    EXPECT_EQ(image.Bytes(), rom);
}

} // namespace
