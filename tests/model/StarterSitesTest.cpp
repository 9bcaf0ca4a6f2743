// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StarterSites.h"
#include "ExpectedSites.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gauntry;

namespace {

// Checks how starter values are read from and written to Red and Blue images, against a separate
// list of offsets. BuildRom or ShortRom supplies the bytes, a TRomImage carries them through
// WriteStarterSites and ReadStarterSites, and Differences compares the outcome with the list. A
// write spreads one starter over many sites while a read takes a single one, so both directions
// are tested as well as the round trip. Tests of this class run once per version; the plain ones
// at the end pin the two sites where Blue departs from Red.
class StarterSitesTest : public testing::TestWithParam<TGameVersion> {
protected:
    TGameVersion Version() const { return GetParam(); }
    // Returns a fresh copy on each call, so a test may alter its bytes and call this again for the
    // untouched ones.
    std::vector<std::uint8_t> Original() const { return fixtures::BuildRom(GetParam()); }
};

// Anything but Blue becomes Red, so a third version in the instantiation would need its own name
// here: GoogleTest rejects duplicate names within a suite.
std::string RedOrBlue(const testing::TestParamInfo<TGameVersion>& info) {
    return info.param == TGameVersion::Blue ? "Blue" : "Red";
}

TEST_P(StarterSitesTest, TableListsEverySiteInTheOrderWritten) {
    const auto& sites = StarterSitesFor(Version());
    const auto& expected = expected::Starters(Version());
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("PokeBall " + std::to_string(i + 1));
        EXPECT_EQ(sites[i].readSite, expected[i].read);
        // Whole vectors are compared, which checks count and order together: a missing, extra or
        // swapped site fails.
        std::vector<std::int32_t> offsets;
        for (const TSite& site : sites[i])
            offsets.push_back(site.offset);
        EXPECT_EQ(offsets, expected[i].written);
    }
    // The first-battle table is not chosen by version, so the same offsets must hold for Red and
    // Blue.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(FirstRivalBattleSites[i].level.offset, expected::FirstBattle[i].first);
        EXPECT_EQ(FirstRivalBattleSites[i].species, expected::FirstBattle[i].second);
    }
}

TEST_P(StarterSitesTest, ReadsTheGamesOwnStarters) {
    const TRedBlueStarters values = ReadStarterSites(fixtures::BuildImage(Version()), Version());
    EXPECT_EQ(SpeciesName(values.starters[0]), "Charmander");
    EXPECT_EQ(SpeciesName(values.starters[1]), "Squirtle");
    EXPECT_EQ(SpeciesName(values.starters[2]), "Bulbasaur");
    // The rival takes the starter listed after the player's, wrapping round: against Bulbasaur,
    // the third, he has Charmander, the first.
    const char* rival[] = {"Squirtle", "Bulbasaur", "Charmander"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(values.firstBattle[i].level, 5);
        EXPECT_EQ(SpeciesName(values.firstBattle[i].species), rival[i]);
    }
    EXPECT_EQ(values.starterLevel, 5);
}

// Every site takes its value, and no byte outside the 34 sites changes.
TEST_P(StarterSitesTest, WriteTouchesEverySiteAndNothingElse) {
    const auto original = Original();
    TRomImage image(original);
    TRedBlueStarters values;
    // The new values differ from the game's own bytes at their sites, such as level 42 over 5. A
    // value equal to the old byte would drop its site from Differences and fail the comparison.
    values.starters = {25, 151, 150};                      // Pikachu, Mew, Mewtwo
    values.firstBattle = {{{42, 133}, {43, 0}, {255, 1}}}; // Eevee, Missingno., Bulbasaur
    values.starterLevel = 12;
    WriteStarterSites(image, Version(), values);

    EXPECT_EQ(fixtures::Differences(original, image.Bytes()),
              expected::StarterOrOpeningSites(Version()));
    const auto& expected = expected::Starters(Version());
    // The image holds the game's species indexes, not the catalogue numbers set above: 25 becomes
    // 0x54, 151 becomes 0x15 and 150 becomes 0x83.
    const std::uint8_t bytes[] = {0x54, 0x15, 0x83};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::int32_t at : expected[i].written)
            EXPECT_EQ(image.ReadByte(at), bytes[i]) << "PokeBall " << i + 1 << " at " << at;
    // Levels are stored unconverted, species through the catalogue. Each battle's level lies three
    // bytes after the last one's: 0x3A1E4, 0x3A1E7, 0x3A1EA.
    EXPECT_EQ(image.ReadByte(0x3A1E4), 42);
    EXPECT_EQ(image.ReadByte(0x3A1E5), 0x66);
    EXPECT_EQ(image.ReadByte(0x3A1E8), 0x00);
    EXPECT_EQ(image.ReadByte(0x3A1EA), 0xFF);
    EXPECT_EQ(image.ReadByte(0x1D203), 12);

    const TRedBlueStarters back = ReadStarterSites(image, Version());
    EXPECT_EQ(back.starters, values.starters);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.firstBattle[i].level, values.firstBattle[i].level);
        EXPECT_EQ(back.firstBattle[i].species, values.firstBattle[i].species);
    }
}

// One starter's sites that disagree read as the read site; the write brings them into line.
TEST_P(StarterSitesTest, ReadsTheReadSiteAndWriteBringsEverySiteIntoLine) {
    auto rom = Original();
    const auto& starter2 = expected::Starters(Version())[1];
    // The altered site must not be the read site, or the read below would give Bulbasaur.
    const std::size_t stray = static_cast<std::size_t>(starter2.written.back());
    rom[stray] = 0x99; // Bulbasaur in the Champion's Room, Squirtle everywhere else
    TRomImage image(rom);

    const TRedBlueStarters values = ReadStarterSites(image, Version());
    EXPECT_EQ(SpeciesName(values.starters[1]), "Squirtle");
    WriteStarterSites(image, Version(), values);
    // The comparison is with the altered bytes, so a single difference means the other sites
    // already held Squirtle and were rewritten with the same value.
    EXPECT_EQ(fixtures::Differences(rom, image.Bytes()), std::vector<std::size_t>{stray});
    EXPECT_EQ(image.Bytes(), Original());
}

// Holds because the game's sites for one starter agree and their species bytes convert to a number
// and back without loss. A table that mixed up two starters would fail here.
TEST_P(StarterSitesTest, WritingWhatWasReadChangesNothing) {
    TRomImage image = fixtures::BuildImage(Version());
    WriteStarterSites(image, Version(), ReadStarterSites(image, Version()));
    EXPECT_EQ(image.Bytes(), Original());
}

// Starter 2 as Pikachu: its eleven sites hold 0x54, the other starters keep theirs.
TEST_P(StarterSitesTest, OneStarterChangesOnlyItsOwnSites) {
    const auto original = Original();
    TRomImage image(original);
    TRedBlueStarters values = ReadStarterSites(image, Version());
    values.starters[1] = 25;
    WriteStarterSites(image, Version(), values);
    std::vector<std::size_t> sites;
    for (std::int32_t at : expected::Starters(Version())[1].written)
        sites.push_back(static_cast<std::size_t>(at));
    // The table lists sites in the order written, so they are sorted before the element-by-element
    // comparison with the differences.
    EXPECT_EQ(fixtures::Differences(original, image.Bytes()), expected::Sorted(sites));
    for (std::size_t at : sites)
        EXPECT_EQ(image.Bytes()[at], 0x54);
    EXPECT_EQ(ReadStarterSites(image, Version()).starters[1], 25);
}

// With no species anywhere only the three first-battle levels are written.
TEST_P(StarterSitesTest, NoSpeciesWritesOnlyTheLevels) {
    const auto original = Original();
    TRomImage image(original);
    TRedBlueStarters values; // every species NoSpecies
    values.firstBattle = {{{11, NoSpecies}, {12, NoSpecies}, {13, NoSpecies}}};
    values.starterLevel = 14;
    WriteStarterSites(image, Version(), values);
    // Four levels change: the starter level at 0x1D203 and the three first-battle levels. The
    // species bytes next to them stay as they were.
    EXPECT_EQ(fixtures::Differences(original, image.Bytes()),
              (std::vector<std::size_t>{0x1D203, 0x3A1E4, 0x3A1E7, 0x3A1EA}));
}

struct TStoredRow {
    const char* name;
    std::uint8_t stored;
    int expected;
};

class StarterByteTest : public testing::TestWithParam<TStoredRow> {};

TEST_P(StarterByteTest, ReadSiteAndFirstBattleSpeciesGoThroughTheCatalogue) {
    auto rom = fixtures::BuildRom(TGameVersion::Red);
    // 0x1D10E is the read site of Red's first starter; 0x3A1E8 and 0x3A1E7 are the species and
    // level of the second first battle. One stored byte serves both meanings: 0x54 is species 25
    // but level 84.
    rom[0x1D10E] = GetParam().stored;
    rom[0x3A1E8] = GetParam().stored;
    rom[0x3A1E7] = GetParam().stored; // a level is the byte as stored
    const TRedBlueStarters values = ReadStarterSites(TRomImage(rom), TGameVersion::Red);
    EXPECT_EQ(values.starters[0], GetParam().expected);
    EXPECT_EQ(values.firstBattle[1].species, GetParam().expected);
    EXPECT_EQ(values.firstBattle[1].level, GetParam().stored);
}

// 0x00 is a real entry, Missingno. as species 0. 0x1F is a hole among the used bytes, while 0xBF
// and 0xFF lie above them.
INSTANTIATE_TEST_SUITE_P(Bytes, StarterByteTest,
                         testing::Values(TStoredRow{"Missingno", 0x00, 0},
                                         TStoredRow{"Pikachu", 0x54, 25},
                                         TStoredRow{"Mew", 0x15, 151},
                                         TStoredRow{"NoSpecies1F", 0x1F, NoSpecies},
                                         TStoredRow{"NoSpeciesBF", 0xBF, NoSpecies},
                                         TStoredRow{"NoSpeciesFF", 0xFF, NoSpecies}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of 317 bytes passes detection; every site lies past its end.
TEST_P(StarterSitesTest, PastTheEndReadsAsLevel0AndNoSpecies) {
    const TRedBlueStarters values = ReadStarterSites(TRomImage(fixtures::ShortRom(317)), Version());
    for (std::size_t i = 0; i < 3; ++i) {
        // NoSpecies and not 0, because 0 would mean Missingno.
        EXPECT_EQ(values.starters[i], NoSpecies);
        EXPECT_EQ(values.firstBattle[i].level, 0);
        EXPECT_EQ(values.firstBattle[i].species, NoSpecies);
    }
}

TEST_P(StarterSitesTest, WritePastTheEndGrowsTheImageWithZeros) {
    const auto original = fixtures::ShortRom(317);
    TRomImage image(original);
    TRedBlueStarters values;
    values.starters = {1, 4, 7};
    values.firstBattle = {{{5, 7}, {5, 1}, {5, 4}}};
    WriteStarterSites(image, Version(), values);

    const auto sites = expected::StarterOrOpeningSites(Version());
    // The site list is ascending, so its last entry fixes the size: one past the highest site
    // written.
    ASSERT_EQ(image.Size(), static_cast<std::int64_t>(sites.back() + 1));
    std::size_t next = 0;
    // Walks the grown part with a cursor into the ascending site list. A byte at a site is
    // skipped; any other must be zero.
    for (std::size_t at = original.size(); at < image.Bytes().size(); ++at) {
        if (next < sites.size() && sites[next] == at) {
            ++next;
            continue;
        }
        ASSERT_EQ(image.Bytes()[at], 0x00) << "gap byte at " << at;
    }
    EXPECT_TRUE(std::equal(original.begin(), original.end(), image.Bytes().begin()));
    EXPECT_EQ(ReadStarterSites(image, Version()).starters, values.starters);
}

// A starter with no species adds nothing past the end; the levels still grow the image.
TEST_P(StarterSitesTest, NoSpeciesPastTheEndGrowsOnlyToTheLastLevel) {
    TRomImage image(fixtures::ShortRom(317));
    TRedBlueStarters values;
    values.firstBattle = {{{5, NoSpecies}, {6, NoSpecies}, {7, NoSpecies}}};
    WriteStarterSites(image, Version(), values);
    // 0x3A1EA is the third battle's level. The starter level at 0x1D203 lies below it, and the
    // starters' sites further up are not written.
    EXPECT_EQ(image.Size(), 0x3A1EA + 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, StarterSitesTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue), RedOrBlue);

// ---- the Champion's Room on Blue ----------------------------------------------------------

// In Blue, 0x75F9E and 0x75FA6 are the game's own compare instructions: a starter written
// there would break the final rival battle.
TEST(BlueStarterSites, LeaveTheChampionsRoomInstructionsAlone) {
    const auto original = fixtures::BuildRom(TGameVersion::Blue);
    // Confirms first that the fixture holds the instructions; without them the checks after the
    // write would prove nothing.
    ASSERT_EQ(original[0x75F9E], 0xFE);
    ASSERT_EQ(original[0x75FA6], 0xFE);
    TRomImage image(original);
    TRedBlueStarters values;
    values.starters = {25, 151, 150};
    WriteStarterSites(image, TGameVersion::Blue, values);
    EXPECT_EQ(image.ReadByte(0x75F9E), 0xFE);
    EXPECT_EQ(image.ReadByte(0x75FA6), 0xFE);
    // In Blue the compared value sits one byte after the instruction, so starter 2 goes to 0x75F9F
    // and starter 3 to 0x75FA7.
    EXPECT_EQ(image.ReadByte(0x75F9F), 0x15);
    EXPECT_EQ(image.ReadByte(0x75FA7), 0x83);
}

TEST(RedStarterSites, WriteTheChampionsRoomAtTheirOwnSites) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Red);
    // Taken before the write: these are Blue's sites, which Red's table must leave alone.
    const std::uint8_t after2 = *image.ReadByte(0x75F9F);
    const std::uint8_t after3 = *image.ReadByte(0x75FA7);
    TRedBlueStarters values;
    values.starters = {25, 151, 150};
    WriteStarterSites(image, TGameVersion::Red, values);
    EXPECT_EQ(image.ReadByte(0x75F9E), 0x15);
    EXPECT_EQ(image.ReadByte(0x75FA6), 0x83);
    EXPECT_EQ(image.ReadByte(0x75F9F), after2);
    EXPECT_EQ(image.ReadByte(0x75FA7), after3);
}

// Only Blue moves the two sites; any other version takes Red's table.
TEST(StarterSitesFor, BlueAloneHasItsOwnTable) {
    // Addresses are compared, so the function must return the table itself by reference; a copy
    // with equal contents would fail.
    EXPECT_EQ(&StarterSitesFor(TGameVersion::Blue), &BlueStarterSites);
    for (auto version : {TGameVersion::Red, TGameVersion::Yellow, TGameVersion::None})
        EXPECT_EQ(&StarterSitesFor(version), &RedStarterSites);
}

} // namespace
