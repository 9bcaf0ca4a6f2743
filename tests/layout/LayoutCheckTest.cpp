// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LayoutCheck.h"
#include "fixtures/LayoutFixture.h"
#include "fixtures/RomFixture.h"
#include "model/EditableSites.h"

#include <gtest/gtest.h>

using namespace gauntry;
using namespace gauntry::fixtures;

namespace {

// Runs CheckLayout on built ROM images and checks which status it gives: a release, an edited copy
// or an unknown layout. The parameterised tests run once for each row of Versions and take from it
// the number of places the check must visit. They cover an untouched fixture, one whose checksum
// is in the release table, shifted data and a file that is too short. The plain tests then break
// chosen bytes, read an image as the wrong version, and change every editable site to show that
// editing keeps the layout.
struct TVersionRow {
    const char* name;
    TGameVersion version;
    int checked; // starter or opening frames, first battle, two per party, starter level, lab
};

// The terms stand in the order the field lists them, so Red and Blue come to 82 places and Yellow
// to 38. Two places per party gives 42 for 21 parties and 30 for 15. A new party or frame in the
// check has to be added here too.
const TVersionRow Versions[] = {
    {"Red", TGameVersion::Red, 28 + 4 + 2 * 21 + 1 + 7},
    {"Blue", TGameVersion::Blue, 28 + 4 + 2 * 21 + 1 + 7},
    {"Yellow", TGameVersion::Yellow, 6 + 2 + 2 * 15},
};

class LayoutByVersion : public testing::TestWithParam<TVersionRow> {};

} // namespace

// Every place matches and the status is still Edited: a right layout alone does not make a
// release, the checksum has to match as well.
TEST_P(LayoutByVersion, FixtureHasTheEnglishLayoutButIsNoRelease) {
    const auto& row = GetParam();
    const TLayoutReport report = CheckLayout(BuildImage(row.version), row.version);
    EXPECT_EQ(report.status, TLayoutStatus::Edited);
    EXPECT_EQ(report.checked, row.checked);
    EXPECT_EQ(report.differing, 0);
    EXPECT_TRUE(report.firstDiffering.empty());
}

TEST_P(LayoutByVersion, ImageWhoseChecksumIsAReleasesIsThatRelease) {
    const auto& row = GetParam();
    std::vector<std::uint8_t> rom = BuildRom(row.version);
    // The table is made from the bytes before the edit and used for both checks, so only the image
    // changes between them.
    const auto releases = ReleaseTableFor(rom, row.version);
    EXPECT_EQ(CheckLayout(TRomImage(rom), row.version, releases).status, TLayoutStatus::Release);

    // One edited value makes it an edited copy of that release, not the release.
    rom[static_cast<std::size_t>(EditableSites(row.version).front())] ^= 0x01;
    EXPECT_EQ(CheckLayout(TRomImage(rom), row.version, releases).status, TLayoutStatus::Edited);
}

TEST_P(LayoutByVersion, ChecksumOfAnotherVersionIsNoRelease) {
    const auto& row = GetParam();
    const std::vector<std::uint8_t> rom = BuildRom(row.version);
    // Blue and Yellow both get Red, and Red gets Blue, so the table is always filed under a
    // version other than the row's own.
    const TGameVersion other =
        row.version == TGameVersion::Red ? TGameVersion::Blue : TGameVersion::Red;
    EXPECT_NE(CheckLayout(TRomImage(rom), row.version, ReleaseTableFor(rom, other)).status,
              TLayoutStatus::Release);
}

TEST_P(LayoutByVersion, ShiftedTrainerDataIsAnUnknownLayout) {
    const auto& row = GetParam();
    const TLayoutReport report = CheckLayout(TRomImage(BuildShiftedRom(row.version)), row.version);
    EXPECT_EQ(report.status, TLayoutStatus::Unknown);
    EXPECT_EQ(report.checked, row.checked);
    // The count covers all differing places, while the list stops at MaxReportedPlaces, so the two
    // need not agree.
    EXPECT_GT(report.differing, 20);
    ASSERT_EQ(report.firstDiffering.size(), MaxReportedPlaces);
    // Strictly rising offsets also show that no place is listed twice.
    for (std::size_t i = 1; i < report.firstDiffering.size(); ++i)
        EXPECT_LT(report.firstDiffering[i - 1].offset, report.firstDiffering[i].offset);
}

TEST_P(LayoutByVersion, ShortImageDiffersAtEveryPlace) {
    const auto& row = GetParam();
    const TLayoutReport report = CheckLayout(TRomImage(ShortRom(317, 0x52)), row.version);
    EXPECT_EQ(report.status, TLayoutStatus::Unknown);
    EXPECT_EQ(report.differing, report.checked);
    // A place the image has no byte for counts as differing and leaves found empty, so code that
    // shows the report must test found before using it.
    EXPECT_FALSE(report.firstDiffering.front().found.has_value());
}

INSTANTIATE_TEST_SUITE_P(AllGames, LayoutByVersion, testing::ValuesIn(Versions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutCheck, CountsAndNamesEachPlaceThatDiffers) {
    std::vector<std::uint8_t> rom = BuildRom(TGameVersion::Red);
    rom[0x1D10D] = 0x00; // the load instruction before starter 1's read site
    rom[0x3A1ED] = 0x00; // the 0xFF before Route 22 (1), case 1
    rom[0x3A4BA] = 0x01; // the 0x00 after Indigo Plateau, case 3
    const TLayoutReport report = CheckLayout(TRomImage(rom), TGameVersion::Red);
    EXPECT_EQ(report.status, TLayoutStatus::Unknown);
    EXPECT_EQ(report.differing, 3);
    ASSERT_EQ(report.firstDiffering.size(), 3u);
    EXPECT_EQ(report.firstDiffering[0].offset, 0x1D10D);
    // 0x3E is the Game Boy CPU's opcode for loading a constant into A; the constant is the byte
    // after it.
    EXPECT_EQ(report.firstDiffering[0].expected, 0x3E);
    // This 0x00 was read from the image, which is not the same as an empty found.
    EXPECT_EQ(report.firstDiffering[0].found, 0x00);
    EXPECT_EQ(report.firstDiffering[1].offset, 0x3A1ED);
    EXPECT_EQ(report.firstDiffering[2].offset, 0x3A4BA);
}

TEST(LayoutCheck, RedImageIsNotLaidOutLikeBlueInTheChampionsRoom) {
    // Blue's Champion's Room code sits one byte later: a Red image read as Blue misses both.
    const TLayoutReport report = CheckLayout(BuildImage(TGameVersion::Red), TGameVersion::Blue);
    EXPECT_EQ(report.status, TLayoutStatus::Unknown);
    // Two places out of Blue's 82 are enough for Unknown; the status allows no share of misses.
    EXPECT_EQ(report.differing, 2);
    EXPECT_EQ(report.firstDiffering[0].offset, 0x75F9E);
    EXPECT_EQ(report.firstDiffering[1].offset, 0x75FA6);
}

TEST(LayoutCheck, YellowImageIsNotLaidOutLikeRed) {
    EXPECT_EQ(CheckLayout(BuildImage(TGameVersion::Yellow), TGameVersion::Red).status,
              TLayoutStatus::Unknown);
}

TEST(LayoutCheck, NoVersionHasNothingToCheck) {
    const TLayoutReport report = CheckLayout(BuildImage(TGameVersion::Red), TGameVersion::None);
    EXPECT_EQ(report.status, TLayoutStatus::Unknown);
    // With no place checked there is no difference to find either, so Unknown cannot come from the
    // differing count here.
    EXPECT_EQ(report.checked, 0);
}

TEST(LayoutCheck, EditingEverySiteKeepsTheLayout) {
    // The framing bytes never lie on a site, so no edit of ours can make a ROM unknown.
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        std::vector<std::uint8_t> rom = BuildRom(version);
        // XOR with a value other than zero changes every site, whatever it held. The results need
        // not be sensible levels or species, as the check looks at the framing alone.
        for (std::int32_t site : EditableSites(version))
            rom[static_cast<std::size_t>(site)] ^= 0x5A;
        const TLayoutReport report = CheckLayout(TRomImage(rom), version);
        EXPECT_EQ(report.status, TLayoutStatus::Edited) << VersionDisplayName(version);
    }
}
