// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/YellowOpening.h"
#include "ExpectedSites.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gauntry;
namespace site = gauntry::expected::yellow;

namespace {

// Checks the values of Yellow's opening against a separate list of eight offsets. Bytes from
// BuildRom or ShortRom go into a TRomImage, WriteYellowOpeningSites stores levels as they are and
// species by index, and ReadYellowOpeningSites brings them back. Two sites follow rules of their
// own: the hero's starter is written twice but read once, and the follower's byte is stored one
// higher than its index. The follower also has the highest offset, so it decides how far a short
// image grows.
std::vector<std::uint8_t> Original() {
    return fixtures::BuildRom(TGameVersion::Yellow);
}

TEST(YellowOpeningSites, TableHoldsEverySite) {
    const auto& s = YellowSites;
    EXPECT_EQ(s.oakSpecies.offset, site::OakSpecies);
    EXPECT_EQ(s.oakLevel.offset, site::OakLevel);
    EXPECT_EQ(s.following.offset, site::Following);
    EXPECT_EQ(s.heroSpecies.offset, site::HeroSpecies);
    EXPECT_EQ(s.heroSpecies2.offset, site::HeroSpecies2);
    EXPECT_EQ(s.heroLevel.offset, site::HeroLevel);
    EXPECT_EQ(s.rivalLevel.offset, site::RivalLevel);
    // The rival's species is a bare offset, unlike the seven entries above, which are sites with
    // an offset member.
    EXPECT_EQ(s.rivalSpecies, site::RivalSpecies);
}

TEST(YellowOpening, ReadsTheGamesOwnOpening) {
    const TYellowOpening values =
        ReadYellowOpeningSites(fixtures::BuildImage(TGameVersion::Yellow));
    EXPECT_EQ(SpeciesName(values.oakCatch.species), "Pikachu");
    EXPECT_EQ(values.oakCatch.level, 5);
    EXPECT_EQ(SpeciesName(values.following), "Pikachu");
    EXPECT_EQ(SpeciesName(values.heroStarter.species), "Pikachu");
    EXPECT_EQ(values.heroStarter.level, 5);
    EXPECT_EQ(SpeciesName(values.rivalStarter.species), "Eevee");
    EXPECT_EQ(values.rivalStarter.level, 5);
}

// All eight sites take their value, and no other byte changes.
TEST(YellowOpening, WriteTouchesEverySiteAndNothingElse) {
    const auto original = Original();
    TRomImage image(original);
    TYellowOpening values;
    // Each pair is level, then species. The values differ from the game's own, so that all eight
    // sites show up in the differences. Levels 0 and 255 are the ends of a byte and must be stored
    // without clamping.
    values.oakCatch = {77, 151};    // Mew
    values.following = 150;         // Mewtwo
    values.heroStarter = {0, 4};    // Charmander
    values.rivalStarter = {255, 0}; // Missingno.
    WriteYellowOpeningSites(image, values);

    EXPECT_EQ(fixtures::Differences(original, image.Bytes()),
              expected::StarterOrOpeningSites(TGameVersion::Yellow));
    EXPECT_EQ(image.ReadByte(site::OakSpecies), 0x15);
    EXPECT_EQ(image.ReadByte(site::OakLevel), 77);
    // Mewtwo's index is 0x83, and the follower's site holds one more.
    EXPECT_EQ(image.ReadByte(site::Following), 0x84);
    // One value goes to both hero sites, since the game keeps the species twice.
    EXPECT_EQ(image.ReadByte(site::HeroSpecies), 0xB0);
    EXPECT_EQ(image.ReadByte(site::HeroSpecies2), 0xB0);
    EXPECT_EQ(image.ReadByte(site::HeroLevel), 0);
    EXPECT_EQ(image.ReadByte(site::RivalLevel), 255);
    EXPECT_EQ(image.ReadByte(site::RivalSpecies), 0x00);

    const TYellowOpening back = ReadYellowOpeningSites(image);
    EXPECT_EQ(back.oakCatch.species, 151);
    EXPECT_EQ(back.oakCatch.level, 77);
    EXPECT_EQ(back.following, 150);
    EXPECT_EQ(back.heroStarter.species, 4);
    EXPECT_EQ(back.heroStarter.level, 0);
    EXPECT_EQ(back.rivalStarter.species, 0);
    EXPECT_EQ(back.rivalStarter.level, 255);
}

// The hero's starter is read at 0x1CB41 only; writing what was read brings 0x1CB66 into line
// and changes nothing else.
TEST(YellowOpening, WritingWhatWasReadOnlyMendsTheSecondHeroSite) {
    auto rom = Original();
    // 0x66 is Eevee. Reading Pikachu below shows that this second site has no say in the result.
    rom[site::HeroSpecies2] = 0x66;
    TRomImage image(rom);
    const TYellowOpening values = ReadYellowOpeningSites(image);
    EXPECT_EQ(SpeciesName(values.heroStarter.species), "Pikachu");
    WriteYellowOpeningSites(image, values);
    // Against the altered bytes one site has changed; against the game's own bytes nothing differs
    // any more.
    EXPECT_EQ(fixtures::Differences(rom, image.Bytes()),
              std::vector<std::size_t>{site::HeroSpecies2});
    EXPECT_EQ(image.Bytes(), Original());
}

struct TFollowingReadRow {
    const char* name;
    std::uint8_t stored;
    // A catalogue number, or NoSpecies when the stored byte less one belongs to no species.
    int expected;
};

class FollowingReadTest : public testing::TestWithParam<TFollowingReadRow> {};

// The game stores the follower's species byte plus one.
TEST_P(FollowingReadTest, ReadsTheStoredByteMinusOne) {
    auto rom = Original();
    rom[site::Following] = GetParam().stored;
    EXPECT_EQ(ReadYellowOpeningSites(TRomImage(rom)).following, GetParam().expected);
}

// 0x00 has nothing below it and must not pass for Missingno., which is 0x01. 0xC0 less one is
// 0xBF, just above the last used index. 0x54, Pikachu's byte without the extra one, reads as index
// 0x53, which is Ninetales.
INSTANTIATE_TEST_SUITE_P(
    StoredBytes, FollowingReadTest,
    testing::Values(TFollowingReadRow{"Pikachu", 0x55, 25}, TFollowingReadRow{"Missingno", 0x01, 0},
                    TFollowingReadRow{"ZeroIsNoSpecies", 0x00, NoSpecies},
                    TFollowingReadRow{"FFIsNoSpecies", 0xFF, NoSpecies},
                    TFollowingReadRow{"Victreebel", 0xBF, 71}, // the largest byte, 0xBE, plus one
                    TFollowingReadRow{"C0IsNoSpecies", 0xC0, NoSpecies},
                    TFollowingReadRow{"Mew", 0x16, 151},
                    TFollowingReadRow{"PlainPikachuByteIsNinetales", 0x54, 38}),
    [](const auto& info) { return std::string(info.param.name); });

struct TFollowingWriteRow {
    const char* name;
    int position;
    std::uint8_t stored;
};

class FollowingWriteTest : public testing::TestWithParam<TFollowingWriteRow> {};

TEST_P(FollowingWriteTest, StoresTheSpeciesBytePlusOne) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    // Starting from the values read means the write puts the other sites back as they were, and
    // the follower is the one thing that changes.
    TYellowOpening values = ReadYellowOpeningSites(image);
    values.following = GetParam().position;
    WriteYellowOpeningSites(image, values);
    // The raw byte is checked as well as the read-back, because a read and a write that both left
    // out the plus one would still agree with each other.
    EXPECT_EQ(image.ReadByte(site::Following), GetParam().stored);
    EXPECT_EQ(ReadYellowOpeningSites(image).following, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Positions, FollowingWriteTest,
                         testing::Values(TFollowingWriteRow{"Pikachu", 25, 0x55},
                                         TFollowingWriteRow{"Missingno", 0, 0x01},
                                         TFollowingWriteRow{"Victreebel", 71, 0xBF},
                                         TFollowingWriteRow{"Mew", 151, 0x16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YellowOpening, EveryPositionFollowsAndComesBack) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    TYellowOpening values = ReadYellowOpeningSites(image);
    // Starts at 0 so that Missingno. is included. One image serves the whole loop, and each write
    // replaces the previous follower. Since each position comes back as itself, no two of them can
    // share a stored byte.
    for (int position = 0; position < SpeciesCount; ++position) {
        values.following = position;
        WriteYellowOpeningSites(image, values);
        ASSERT_EQ(ReadYellowOpeningSites(image).following, position);
    }
}

// A value with no species writes nothing at its species sites; every level is still written.
TEST(YellowOpening, NoSpeciesWritesOnlyTheLevels) {
    const auto original = Original();
    TRomImage image(original);
    TYellowOpening values; // every species NoSpecies
    // Three different levels, none of them the game's 5, so that each write shows as a difference.
    // The follower has no level, so its site must not appear in the list.
    values.oakCatch.level = 31;
    values.heroStarter.level = 32;
    values.rivalStarter.level = 33;
    WriteYellowOpeningSites(image, values);
    EXPECT_EQ(fixtures::Differences(original, image.Bytes()),
              (std::vector<std::size_t>{site::OakLevel, site::HeroLevel, site::RivalLevel}));
}

TEST(YellowOpening, PastTheEndReadsAsLevel0AndNoSpecies) {
    // Ends just before the follower's byte; everything else is inside.
    auto rom = Original();
    // Resizing to the offset makes the follower's byte the first one past the end.
    rom.resize(site::Following);
    EXPECT_EQ(ReadYellowOpeningSites(TRomImage(rom)).following, NoSpecies);

    const TYellowOpening values = ReadYellowOpeningSites(TRomImage(fixtures::ShortRom(317, 0x59)));
    EXPECT_EQ(values.oakCatch.species, NoSpecies);
    EXPECT_EQ(values.oakCatch.level, 0);
    EXPECT_EQ(values.following, NoSpecies);
    EXPECT_EQ(values.heroStarter.species, NoSpecies);
    EXPECT_EQ(values.heroStarter.level, 0);
    EXPECT_EQ(values.rivalStarter.species, NoSpecies);
    EXPECT_EQ(values.rivalStarter.level, 0);
}

TEST(YellowOpening, WritePastTheEndGrowsTheImageWithZeros) {
    const auto original = fixtures::ShortRom(317, 0x59);
    TRomImage image(original);
    TYellowOpening values;
    values.oakCatch = {5, 25};
    values.following = 25;
    values.heroStarter = {5, 25};
    values.rivalStarter = {5, 133};
    WriteYellowOpeningSites(image, values);

    const auto sites = expected::StarterOrOpeningSites(TGameVersion::Yellow);
    // The follower's site is the highest of the eight, so the image ends one byte after it.
    ASSERT_EQ(image.Size(), site::Following + 1);
    // The search needs the sites in ascending order. Bytes at a site are passed over; the others
    // between the old end and the new one must be zero.
    for (std::size_t at = original.size(); at < image.Bytes().size(); ++at)
        if (!std::binary_search(sites.begin(), sites.end(), at)) {
            ASSERT_EQ(image.Bytes()[at], 0x00) << "gap byte at " << at;
        }
    // Growing must keep the 317 bytes that were already there.
    EXPECT_TRUE(std::equal(original.begin(), original.end(), image.Bytes().begin()));
    const TYellowOpening back = ReadYellowOpeningSites(image);
    EXPECT_EQ(back.following, 25);
    EXPECT_EQ(back.rivalStarter.species, 133);
}

// Without the follower's species nothing reaches 0xFCDC9: the levels grow the image only to
// the rival's level.
TEST(YellowOpening, NoSpeciesPastTheEndGrowsOnlyToTheLastLevel) {
    TRomImage image(fixtures::ShortRom(317, 0x59));
    TYellowOpening values;
    values.oakCatch.level = 5;
    values.heroStarter.level = 5;
    values.rivalStarter.level = 5;
    WriteYellowOpeningSites(image, values);
    EXPECT_EQ(image.Size(), site::RivalLevel + 1);
}

} // namespace
