// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli on a disk that is really full: a small tmpfs with just too little room left for
// what the command writes. The command must fail naming the file and the reason, leave every
// file as it was and no temporary file behind, and succeed once the room is there again.

#include "CliProcess.h"
#include "FolderState.h"
#include "SmallDisk.h"

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

const std::string PikachuEdits = R"({"starters": ["Pikachu", null, null]})";
constexpr std::uint64_t Page = 4096;

struct TFullDiskCase {
    std::vector<std::string> args;
    std::string named; // the file that does not fit
};

struct TFullDiskRow {
    const char* name;
    // `disk` is the small file system, `elsewhere` a folder with room; the ROM is put where
    // the row wants it, then the disk is filled, leaving `leave` bytes.
    TFullDiskCase (*make)(const TSmallDisk& disk, const fs::path& elsewhere);
    std::uint64_t leave;
};

std::string PutRed(const fs::path& path) {
    fixtures::WriteFile(path, fixtures::BuildRom(TGameVersion::Red));
    return path.u8string();
}

std::string PutEdits(const fs::path& folder) {
    fixtures::WriteFile(folder / "edits.json",
                        std::vector<std::uint8_t>(PikachuEdits.begin(), PikachuEdits.end()));
    return (folder / "edits.json").u8string();
}

const TFullDiskRow Rows[] = {
    // The temporary copy of the 1 MiB ROM lacks one page.
    {"ApplyIntoTheRom",
     [](const TSmallDisk& disk, const fs::path& elsewhere) {
         const std::string rom = PutRed(disk / "game.gb");
         return TFullDiskCase{{"apply", rom, PutEdits(elsewhere)}, rom};
     },
     fixtures::RomSize - Page},
    {"ApplyIntoANewFile",
     [](const TSmallDisk& disk, const fs::path& elsewhere) {
         const std::string out = (disk / "edited.gb").u8string();
         return TFullDiskCase{
             {"apply", PutRed(elsewhere / "game.gb"), PutEdits(elsewhere), "-o", out}, out};
     },
     fixtures::RomSize - Page},
    // The edited ROM fits elsewhere, the patch does not: neither is left.
    {"ApplyWithAPatchThatDoesNotFit",
     [](const TSmallDisk& disk, const fs::path& elsewhere) {
         const std::string bps = (disk / "patch.bps").u8string();
         return TFullDiskCase{{"apply", PutRed(elsewhere / "game.gb"), PutEdits(elsewhere), "-o",
                               (elsewhere / "edited.gb").u8string(), "--bps", bps},
                              bps};
     },
     0},
    {"ExportIntoANewFile",
     [](const TSmallDisk& disk, const fs::path& elsewhere) {
         const std::string out = (disk / "red.json").u8string();
         return TFullDiskCase{{"export", PutRed(elsewhere / "game.gb"), "-o", out}, out};
     },
     0},
};

// ctest lists a row by its name.
void PrintTo(const TFullDiskRow& row, std::ostream* out) {
    *out << row.name;
}

class CliFullDiskTest : public testing::TestWithParam<TFullDiskRow> {};

TEST_P(CliFullDiskTest, FailsCleanlyThenWritesOnceThereIsRoom) {
    const TFullDiskRow& row = GetParam();
    TSmallDisk disk(4 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot make a small file system here: " << disk.Why();
    fixtures::TTempDir elsewhere;
    fixtures::TTempDir scratch;
    const TFullDiskCase c = row.make(disk, elsewhere.Path());
    const fs::path filler = disk.Fill("filler", row.leave);
    const TFolderState diskBefore = Capture(disk.Path());
    const TFolderState elsewhereBefore = Capture(elsewhere.Path());

    const TCliResult full = RunCli(c.args, scratch.Path());

    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find("\"" + c.named + "\""), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(DescribeChanges(diskBefore, Capture(disk.Path())), "");
    EXPECT_EQ(DescribeChanges(elsewhereBefore, Capture(elsewhere.Path())), "");
    EXPECT_EQ(TemporaryLeftovers(disk.Path()), std::vector<std::string>{});
    EXPECT_EQ(TemporaryLeftovers(elsewhere.Path()), std::vector<std::string>{});

    // Nothing is wedged: with room again, the same command writes.
    fs::remove(filler);
    const TCliResult roomy = RunCli(c.args, scratch.Path());
    EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
    const std::string entry = fs::u8path(c.named).filename().u8string();
    TFolderState after = Capture(disk.Path());
    EXPECT_NE(diskBefore.count(entry) ? diskBefore.at(entry) : "", after[entry]);
}

INSTANTIATE_TEST_SUITE_P(Rows, CliFullDiskTest, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
