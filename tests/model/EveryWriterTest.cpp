// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectedSites.h"
#include "fixtures/RomFixture.h"
#include "model/EditableSites.h"
#include "model/RivalBattles.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

#include <string>

using namespace gauntry;

namespace {

// Writes every value the editor can change into one image and compares the offsets that changed
// with a separately kept list of expected sites. The edited image is then saved, loaded and read
// back through the matching readers. Each test runs for Red, Blue and Yellow, with the opening
// written by the Yellow writer or the starter writer as the version asks.
class EveryWriterTest : public testing::TestWithParam<TGameVersion> {};

// The prefix is eight characters but nine bytes, since the é takes two in UTF-8.
std::string VersionName(const testing::TestParamInfo<TGameVersion>& info) {
    return std::string(VersionDisplayName(info.param).substr(9)); // after "Pokémon "
}

TEST_P(EveryWriterTest, EditableSitesAreExactlyTheWrittenOnes) {
    const auto sites = EditableSites(GetParam());
    // Vectors compare in order, so EditableSites must also list its offsets in the order of the
    // expected list.
    EXPECT_EQ(std::vector<std::size_t>(sites.begin(), sites.end()), expected::AllSites(GetParam()));
}

// Every writer of the version on one image, each value different from the game's: every
// site changes, nothing else does, and the file saved and loaded again reads back the same.
TEST_P(EveryWriterTest, ChangesEverySiteAndNothingElseAndSurvivesASave) {
    const TGameVersion version = GetParam();
    const auto original = fixtures::BuildRom(version);
    TRomImage image(original);

    TRedBlueStarters starters;
    starters.starters = {25, 151, 150};
    starters.firstBattle = {{{42, 133}, {43, 0}, {44, 1}}};
    starters.starterLevel = 45;
    TYellowOpening opening;
    opening.oakCatch = {77, 151};
    opening.following = 150;
    opening.heroStarter = {78, 4};
    opening.rivalStarter = {79, 0};
    if (IsYellow(version))
        WriteYellowOpeningSites(image, opening);
    else
        WriteStarterSites(image, version, starters);
    // Counts the parties. Party 0 gets level 150 and species 140, party 11 gets 161 and 151, and
    // party 12 starts the species again at 140. The species stay within the last valid position,
    // 151, and the levels lie above the games' limit of 100, so they differ from the game's own.
    int seed = 0;
    std::vector<TRivalParty> parties;
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        TRivalParty party;
        party.size = battle.size;
        for (std::size_t k = 0; k < static_cast<std::size_t>(battle.size); ++k)
            party.members[k] = {static_cast<std::uint8_t>(150 + seed % 100), 140 + seed % 12};
        ++seed;
        WriteRivalParty(image, battle, party);
        parties.push_back(party);
    }
    // A missed site leaves an offset out and a stray write adds one. A test value equal to the
    // game's would look like a missed site, so keep them different.
    EXPECT_EQ(fixtures::Differences(original, image.Bytes()), expected::AllSites(version));

    fixtures::TTempDir dir;
    // The file first holds the unedited ROM, so the loaded bytes can match only if the save
    // replaced them.
    const auto path = dir.Write("game.gb", original);
    image.SaveToFile(path.u8string());
    TRomImage loaded;
    loaded.LoadFromFile(path.u8string());
    ASSERT_EQ(loaded.Bytes(), image.Bytes());
    // The edits must leave alone whatever the version is detected from.
    ASSERT_EQ(DetectVersion(loaded), version);

    if (IsYellow(version)) {
        const TYellowOpening back = ReadYellowOpeningSites(loaded);
        EXPECT_EQ(back.oakCatch.species, 151);
        EXPECT_EQ(back.following, 150);
        EXPECT_EQ(back.heroStarter.level, 78);
        EXPECT_EQ(back.rivalStarter.level, 79);
    } else {
        const TRedBlueStarters back = ReadStarterSites(loaded, version);
        EXPECT_EQ(back.starters, starters.starters);
        EXPECT_EQ(back.firstBattle[2].level, 44);
        EXPECT_EQ(back.firstBattle[2].species, 1);
        EXPECT_EQ(back.starterLevel, 45);
    }
    // The parties were stored in table order, so i keeps step with the battles.
    std::size_t i = 0;
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        const TRivalParty back = ReadRivalParty(loaded, battle);
        for (std::size_t k = 0; k < static_cast<std::size_t>(battle.size); ++k) {
            EXPECT_EQ(back.members[k].level, parties[i].members[k].level);
            EXPECT_EQ(back.members[k].species, parties[i].members[k].species);
        }
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryWriterTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         VersionName);

} // namespace
