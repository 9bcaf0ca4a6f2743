// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Save on a disk that is really full: a small tmpfs where the ROM's temporary
// copy lacks one page. Save must show the error, never the confirmation, leave the ROM as it
// was and no temporary file behind, and keep the edits for a Save once there is room.

#include "FolderState.h"
#include "SmallDisk.h"
#include "WindowDriver.h"

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

TEST(WindowFullDiskTest, SaveFailsCleanlyKeepsTheEditsAndSavesOnceThereIsRoom) {
    TSmallDisk disk(4 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot make a small file system here: " << disk.Why();
    const fs::path rom = disk / "game.gb";
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    fixtures::WriteFile(rom, original);
    TWindow w;
    w.Open(rom);
    ASSERT_TRUE(w.frmMain->Image().has_value());
    w.SetFirstBattleLevel(42);
    const fs::path filler = disk.Fill("filler", fixtures::RomSize - 4096);
    const TFolderState before = Capture(disk.Path());

    w.Save();

    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    const TMessage& error = w.dialogs.shown[0];
    EXPECT_EQ(error.kind, TMessage::Kind::Error);
    EXPECT_TRUE(error.text.contains(QLatin1Char('"') + PathText(rom) + QLatin1Char('"')))
        << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(QStringLiteral("No space left on device")))
        << error.text.toStdString();
    EXPECT_EQ(fixtures::ReadFile(rom), original);
    EXPECT_EQ(DescribeChanges(before, Capture(disk.Path())), "");
    EXPECT_EQ(TemporaryLeftovers(disk.Path()), std::vector<std::string>{});
    EXPECT_EQ(w.FirstBattleLevel(), 42);

    fs::remove(filler);
    w.dialogs.shown.clear();
    w.Save();
    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.dialogs.shown[0].kind, TMessage::Kind::Information);
    std::vector<std::uint8_t> edited = original;
    edited[FirstBattleLevelSite] = 42;
    EXPECT_EQ(fixtures::ReadFile(rom), edited);
    EXPECT_EQ(TemporaryLeftovers(disk.Path()), std::vector<std::string>{});
}

} // namespace
