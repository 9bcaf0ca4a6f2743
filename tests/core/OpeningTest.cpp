// SPDX-License-Identifier: GPL-3.0-or-later
// Opening is all or nothing: a file that cannot be read throws before anything is made, a
// readable file of no known game comes back as such, and a game's layout is checked once.

#include "core/Opening.h"
#include "fixtures/LayoutFixture.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

namespace gauntry {
namespace {

// Each case writes ROM bytes built in memory to a temporary directory and opens them again through
// OpenRom, so version, image and layout are judged on one real file read. The parameterized test
// runs once per supported game and the two plain tests cover an unrecognised file and a missing
// one. The temporary directory is declared first and has to outlive the OpenRom calls that use its
// paths.
class OpenRomTest : public testing::TestWithParam<TGameVersion> {};

TEST_P(OpenRomTest, NamesTheGameAndChecksItsLayout) {
    fixtures::TTempDir dir;
    const auto rom = fixtures::BuildRom(GetParam());
    const auto path = dir.Write("game.gb", rom).u8string();

    const TOpenedRom opened = OpenRom(path);
    EXPECT_EQ(opened.version, GetParam());
    EXPECT_EQ(opened.image.Bytes(), rom);
    EXPECT_EQ(opened.layout.status, TLayoutStatus::Edited);
    EXPECT_GT(opened.layout.checked, 0);

    // The same unchanged file goes from Edited to Release only because a table made from these
    // very bytes is passed in.
    EXPECT_EQ(OpenRom(path, fixtures::ReleaseTableFor(rom, GetParam())).layout.status,
              TLayoutStatus::Release);
    const auto shifted = dir.Write("shifted.gb", fixtures::BuildShiftedRom(GetParam()));
    EXPECT_EQ(OpenRom(shifted.u8string()).layout.status, TLayoutStatus::Unknown);
}

INSTANTIATE_TEST_SUITE_P(Games, OpenRomTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         [](const auto& info) {
                             // Googletest allows no spaces or accented letters in a test name, so
                             // only the last word is kept: "Pokémon Red" becomes "Red".
                             const std::string_view name = VersionDisplayName(info.param);
                             return std::string(name.substr(name.rfind(' ') + 1));
                         });

TEST(OpenRom, AFileOfNoKnownGameComesBackAsNone) {
    fixtures::TTempDir dir;
    const auto path = dir.Write("other.gb", fixtures::ShortRom(0x8000, 'X'));
    const TOpenedRom opened = OpenRom(path.u8string());
    EXPECT_EQ(opened.version, TGameVersion::None);
    EXPECT_EQ(opened.layout.checked, 0);
}

TEST(OpenRom, AFileThatCannotBeReadNamesTheFileAndWhy) {
    fixtures::TTempDir dir;
    const std::string path = (dir / "missing.gb").u8string();
    try {
        OpenRom(path);
        // Reached only if OpenRom returns; without it, a call that throws nothing would pass.
        FAIL() << "opened a missing file";
    } catch (const TRomError& error) {
        EXPECT_EQ(error.Path(), path);
        EXPECT_EQ(error.Reason(), "No such file or directory");
    }
}

} // namespace
} // namespace gauntry
