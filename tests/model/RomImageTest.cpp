// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RomImage.h"
#include "fixtures/RomFixture.h"
#include "model/GameVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace gauntry;
namespace fs = std::filesystem;

namespace {

// ---- single bytes -------------------------------------------------------------------------

TEST(ReadByte, GivesNothingAtOrPastTheEnd) {
    // The last byte of a three-byte image is at offset 2, so offset 3, equal to the size, is the
    // first that must give no value.
    const TRomImage image(std::vector<std::uint8_t>{0x10, 0x20, 0x30});
    EXPECT_EQ(image.ReadByte(2), 0x30);
    EXPECT_FALSE(image.ReadByte(3).has_value());
    // These two are the extreme cases: an offset near the top of the 32-bit range and a negative
    // one, which would turn into a huge index if it were converted to unsigned before the range
    // check.
    EXPECT_FALSE(image.ReadByte(INT32_MAX).has_value());
    EXPECT_FALSE(image.ReadByte(-1).has_value());
    // An image built without bytes is empty, so even offset 0 lies past its end.
    EXPECT_FALSE(TRomImage().ReadByte(0).has_value());
}

// One write into an image of `size` bytes at `offset`. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct TGrowRow {
    const char* name;
    std::size_t size;
    std::int32_t offset;
};

class WriteByteTest : public testing::TestWithParam<TGrowRow> {};

// Whatever the gap, the image ends at the byte written, the old bytes stay and the gap is zero.
TEST_P(WriteByteTest, GrowsWithAZeroGap) {
    // Kept apart from the image and const, so that the old content is still there to compare with
    // after the write.
    const std::vector<std::uint8_t> before = fixtures::ShortRom(GetParam().size);
    TRomImage image(before);
    image.WriteByte(GetParam().offset, 0xEE);

    const auto at = static_cast<std::size_t>(GetParam().offset);
    // The image grows but does not shrink. Writing at 316 into 400 bytes leaves 400, writing at
    // 400 gives 401, and writing at 0x75FA6 (483238) into 317 bytes gives 483239.
    const std::size_t size = std::max(before.size(), at + 1);
    // An assertion and not an expectation, because the loop below indexes the image up to this
    // size and would run out of range on a shorter one.
    ASSERT_EQ(image.Size(), static_cast<std::int64_t>(size));
    for (std::size_t i = 0; i < size; ++i) {
        // The written offset is tested first, since inside the old content it must win over the
        // old byte. What lies beyond both the old bytes and the written one is the gap.
        const std::uint8_t expected = i == at ? 0xEE : i < before.size() ? before[i] : 0x00;
        // Stops at the first wrong byte; otherwise one mistake could print a line for hundreds of
        // thousands of offsets.
        ASSERT_EQ(image.Bytes()[i], expected) << "offset " << i;
    }
}

// The rows walk across the end of the image: well inside, on the last byte, directly behind it,
// and far behind it. The empty image has no old bytes to keep, so its result is 1035721 zeros and
// then the written byte.
INSTANTIATE_TEST_SUITE_P(Offsets, WriteByteTest,
                         testing::Values(TGrowRow{"Inside", 400, 0x13C},
                                         TGrowRow{"LastByte", 400, 399},
                                         TGrowRow{"AtTheEnd", 400, 400},
                                         TGrowRow{"PastTheEnd", 317, 0x75FA6},
                                         TGrowRow{"IntoAnEmptyImage", 0, 0xFCDC9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteByte, RefusesANegativeOffsetAndChangesNothing) {
    TRomImage image(std::vector<std::uint8_t>{1, 2, 3});
    // The exception has to come before the image is resized or written, which the comparison on
    // the next line shows.
    EXPECT_THROW(image.WriteByte(-1, 0xAA), std::out_of_range);
    EXPECT_EQ(image.Bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
}

// ---- load and save of good files ----------------------------------------------------------

TEST(LoadFromFile, ReplacesALargerImageWhole) {
    fixtures::TTempDir dir;
    // The large file goes first: a load that copied over the old buffer without shrinking it would
    // leave the tail of this one behind the small file's 400 bytes.
    const auto big = dir.Write("big.gb", fixtures::BuildRom(TGameVersion::Red));
    const std::vector<std::uint8_t> small = fixtures::ShortRom(400, 0x59);
    const auto smallPath = dir.Write("small.gb", small);

    TRomImage image;
    image.LoadFromFile(big.u8string());
    ASSERT_EQ(image.Size(), static_cast<std::int64_t>(fixtures::RomSize));
    // The same object is loaded a second time, so whatever the first load left in it has to go.
    image.LoadFromFile(smallPath.u8string());
    EXPECT_EQ(image.Size(), 400);
    EXPECT_EQ(image.Bytes(), small);
    // Offset 400 was valid while the large image was loaded and must not be any longer.
    EXPECT_FALSE(image.ReadByte(400).has_value());
    // The version has to follow the new bytes too: the first file was Red, while the small one is
    // built with 0x59, the letter Y in ASCII.
    EXPECT_EQ(DetectVersion(image), TGameVersion::Yellow);
}

// The bytes are made when the row runs: gtest copies its rows many times over while it
// registers them, in every run of the program, whichever test is asked for.
struct TRoundTripRow {
    const char* name;
    // A plain function pointer, so copying a row copies two pointers. The lambdas that fill it
    // must not capture anything, or they would not convert.
    std::vector<std::uint8_t> (*make)();
};

class LoadSaveTest : public testing::TestWithParam<TRoundTripRow> {};

TEST_P(LoadSaveTest, WithoutEditsGivesTheSameFile) {
    const std::vector<std::uint8_t> bytes = GetParam().make();
    fixtures::TTempDir dir;
    const auto path = dir.Write("game.gb", bytes);
    TRomImage image;
    image.LoadFromFile(path.u8string());
    // Checked between load and save, so that a mistake in the one which the other happens to undo
    // still shows.
    EXPECT_EQ(image.Bytes(), bytes);
    // Saves over the file just loaded; the result is then read back by the fixture and not by the
    // class under test.
    image.SaveToFile(path.u8string());
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
}

// Besides the three games, the rows take sizes where a read loop can slip: nothing at all, one
// byte, 317 bytes and 2109497 bytes. An empty file must load without error and be saved as an
// empty file again.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadSaveTest,
    testing::Values(TRoundTripRow{"Red", [] { return fixtures::BuildRom(TGameVersion::Red); }},
                    TRoundTripRow{"Blue", [] { return fixtures::BuildRom(TGameVersion::Blue); }},
                    TRoundTripRow{"Yellow",
                                  [] { return fixtures::BuildRom(TGameVersion::Yellow); }},
                    TRoundTripRow{"Size317", [] { return fixtures::ShortRom(317); }},
                    TRoundTripRow{"OneByte", [] { return std::vector<std::uint8_t>{0x00}; }},
                    TRoundTripRow{"Empty", [] { return std::vector<std::uint8_t>{}; }},
                    // Larger than any read chunk and not a multiple of one.
                    TRoundTripRow{"Over2MiBOddSize",
                                  [] { return fixtures::ShortRom(2 * 1024 * 1024 + 12345); }}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef __linux__

// /proc files report a size of 0 but hold text: the size asked for beforehand is only a guess.
TEST(LoadFromFile, ReadsAFileThatReportsNoSizeWhole) {
    // If the reported size were the true one, the test would pass without showing anything, so
    // this is checked first.
    ASSERT_EQ(fs::file_size("/proc/version"), 0u);
    const std::vector<std::uint8_t> expected = fixtures::ReadFile("/proc/version");
    // Two empty results would compare equal, so the expected text must hold something.
    ASSERT_FALSE(expected.empty());
    TRomImage image;
    image.LoadFromFile("/proc/version");
    EXPECT_EQ(image.Bytes(), expected);
}

#endif

// ---- bad input ----------------------------------------------------------------------------

enum class TOutcome { Loads, Fails };

// One input and what a load of it must do. `reason` is looked at for failing rows and `loadsAs`
// for loading ones, so a row gives a meaningful value to just one of them.
struct TBadInputRow {
    const char* name;
    // Makes the input in the folder and returns the path to load.
    std::function<fs::path(const fixtures::TTempDir&)> make;
    TOutcome outcome;
    const char* reason; // part of the error's reason, when it fails
    // None by default, so a file that loads without being a known game can leave this out.
    TGameVersion loadsAs = TGameVersion::None;
};

// What the image holds before each bad load, so that a change shows.
const std::vector<std::uint8_t>& Earlier() {
    // Built once, on the first call, and then shared: the reference stays valid, and the image is
    // filled from and later compared with the same bytes.
    static const std::vector<std::uint8_t> bytes = fixtures::ShortRom(500, 0x42);
    return bytes;
}

// A load that fails names the file and the reason and leaves the image as it was; one that
// succeeds holds the file's bytes and the version they name, None for no game.
void CheckBadInput(const TBadInputRow& row, const fs::path& path) {
    TRomImage image(Earlier());
    const std::string name = path.u8string();
    if (row.outcome == TOutcome::Loads) {
        // A load that throws here ends this helper at once, so the checks below do not run on the
        // earlier content.
        ASSERT_NO_THROW(image.LoadFromFile(name));
        EXPECT_EQ(image.Bytes(), fixtures::ReadFile(path));
        EXPECT_EQ(DetectVersion(image), row.loadsAs);
        return;
    }
    try {
        image.LoadFromFile(name);
        // Records the failure and returns from the helper. It is not an exception, so the handler
        // below does not see it.
        FAIL() << "loaded " << name;
    } catch (const TRomError& error) {
        // The path must come back exactly as it was passed in, while the full message needs to
        // contain it in quotes together with the reason.
        EXPECT_EQ(error.Path(), name);
        EXPECT_NE(std::string(error.what()).find("\"" + name + "\""), std::string::npos)
            << error.what();
        EXPECT_NE(error.Reason().find(row.reason), std::string::npos) << error.Reason();
        EXPECT_NE(std::string(error.what()).find(error.Reason()), std::string::npos);
    }
    // A load that read straight into the image would have replaced or cut these bytes before it
    // met the error.
    EXPECT_EQ(image.Bytes(), Earlier());
}

class BadInputTest : public testing::TestWithParam<TBadInputRow> {};

TEST_P(BadInputTest, GivesAClearErrorOrNoVersion) {
    fixtures::TTempDir dir;
    const fs::path path = GetParam().make(dir);
    // Lists the folder anew at each call. The order in which a directory is read is unspecified,
    // so the names are sorted before two listings are compared.
    const auto listing = [&] {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken after the row has made its input, so that the input itself does not count as something
    // the load wrote.
    const auto before = listing();
    CheckBadInput(GetParam(), path);
    EXPECT_EQ(listing(), before) << "a load wrote into the folder";
}

// The short files lie on both sides of a boundary: 316 bytes name no game, while the 317 bytes of
// the last row load as Red. With the lower-case letter 0x72 in place of a capital, 317 bytes name
// no game either.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(
        TBadInputRow{"EmptyFile", [](const auto& d) { return d.Write("empty.gb", {}); },
                     TOutcome::Loads, ""},
        TBadInputRow{
            "File316Bytes",
            [](const auto& d) { return d.Write("short.gb", std::vector<std::uint8_t>(316, 0x52)); },
            TOutcome::Loads, ""},
        TBadInputRow{
            "LowerCaseVersionLetter",
            [](const auto& d) { return d.Write("lower.gb", fixtures::ShortRom(317, 0x72)); },
            TOutcome::Loads, ""},
        TBadInputRow{"MissingPath", [](const auto& d) { return d / "missing.gb"; }, TOutcome::Fails,
                     "No such file or directory"},
        TBadInputRow{"MissingFolder", [](const auto& d) { return d / "nowhere" / "game.gb"; },
                     TOutcome::Fails, "No such file or directory"},
        TBadInputRow{"Folder",
                     [](const auto& d) {
                         // The folder is named like a ROM, so the refusal has to come from what
                         // the path is and not from its name.
                         fs::create_directory(d / "game.gb");
                         return d / "game.gb";
                     },
                     TOutcome::Fails, "folder"},
        TBadInputRow{"EmptyPath", [](const auto&) { return fs::path(); }, TOutcome::Fails,
                     "No such file or directory"},
#ifndef _WIN32
        TBadInputRow{"Pipe",
                     [](const auto& d) {
                         ::mkfifo((d / "pipe.gb").c_str(), 0644);
                         // Nobody opens the other end for writing, so a plain blocking open for
                         // reading would wait for ever and hang the test run.
                         return d / "pipe.gb";
                     },
                     TOutcome::Fails, "not a regular file"},
        TBadInputRow{"EndlessDevice",
                     [](const auto& d) {
                         // Reading /dev/zero meets no end of file, so the kind of file has to
                         // settle the matter and not its content.
                         fs::create_symlink("/dev/zero", d / "zero.gb");
                         return d / "zero.gb";
                     },
                     TOutcome::Fails, "not a regular file"},
#endif
        // No file is read past the largest cartridge: refused by its size, before any read.
        TBadInputRow{"SparseFileOneByteOverTheLimit",
                     [](const auto& d) {
                         const fs::path path =
                             d.Write("huge.gb", fixtures::BuildRom(TGameVersion::Red));
                         // Growing a file this way fills it with zeros, mostly without using disk
                         // space. The front is still a real Red game, so its size is the one
                         // reason to refuse it: 8388608 + 1 bytes, which rounds to 8.0 MiB in the
                         // message.
                         fs::resize_file(path, RomReadLimit.bytes + 1);
                         return path;
                     },
                     TOutcome::Fails,
                     "it is 8.0 MiB (8388609 bytes), larger than any Game Boy ROM (at most 8 MiB)"},
        TBadInputRow{"SparseFileOf6GiB",
                     [](const auto& d) {
                         const fs::path path = d.Write("huge.gb", {});
                         // The suffix matters: 6 << 30 does not fit a 32-bit int, and neither does
                         // the result, 6442450944, fit a 32-bit size.
                         fs::resize_file(path, 6ull << 30);
                         return path;
                     },
                     TOutcome::Fails, "it is 6.0 GiB (6442450944 bytes)"},
        TBadInputRow{"RomAsLargeAsTheLimit",
                     [](const auto& d) {
                         const fs::path path =
                             d.Write("large.gb", fixtures::BuildRom(TGameVersion::Yellow));
                         // Exactly at the limit the file still loads, so the check must be "larger
                         // than" and not "at least". The added zeros do not disturb the version,
                         // which is still read as Yellow.
                         fs::resize_file(path, RomReadLimit.bytes);
                         return path;
                     },
                     TOutcome::Loads, "", TGameVersion::Yellow},
        TBadInputRow{"MissingNameWithSpacesAndNonAscii",
                     [](const auto& d) { return d / fs::u8path("R\xC3\xB6m mit Leerzeichen.gb"); },
                     TOutcome::Fails, "No such file or directory"},
        TBadInputRow{"NameWithSpacesAndNonAscii",
                     [](const auto& d) {
                         // The two escaped bytes are one character in UTF-8. The name has to reach
                         // the system unharmed for the file to be found.
                         return d.Write("R\xC3\xB6m mit Leerzeichen.gb", fixtures::ShortRom(317));
                     },
                     TOutcome::Loads, "", TGameVersion::Red}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32

// Root reads every file whatever its permission bits, so the load runs in a child that has
// given up root; the child reports through its exit status.
TEST(BadInput, UnreadableFileGivesAClearError) {
    fixtures::TTempDir dir;
    const fs::path path = dir.Write("locked.gb", fixtures::BuildRom(TGameVersion::Red));
    fs::permissions(path, fs::perms::none);
    // Group and others may pass through the folder, so the unprivileged child reaches the file and
    // is refused by the file's own permissions, not by the folder's.
    fs::permissions(dir.Path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The file is made above, and CheckBadInput does not call `make`, so it can stay null.
    const TBadInputRow row{"Unreadable", nullptr, TOutcome::Fails, "Permission denied"};

    // Any user but root is refused by the permission bits already, so no child is needed.
    if (::geteuid() != 0) {
        CheckBadInput(row, path);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is given up first, since a process that is no longer root may not change it.
        // Status 3 is kept apart from 1, so that the parent can tell "could not give up root" from
        // a failed check.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // Failures recorded in the child do not reach the parent's results, hence the exit status.
        // Leaving with _exit also keeps the child from running destructors, such as that of `dir`,
        // while the parent still uses the folder.
        CheckBadInput(row, path);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this must hold before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged load failed its checks (see above)";
}

#endif

#ifdef __linux__

// A file whose size says nothing (as /proc's, or one still growing) is read one byte past the
// limit at most, then refused.
TEST(BadInput, FileThatReportsNoSizeIsReadNoFurtherThanTheLimit) {
    ASSERT_EQ(fs::file_size("/proc/self/maps"), 0u);
    try {
        // The limit is tiny, so even a short listing of mappings passes it. The size is reported
        // as 0, so the message cannot give the real one, as it does for the oversized files above,
        // and names just the limit.
        ReadWholeFile("/proc/self/maps", TReadLimit{16, "the test's limit"});
        FAIL() << "read a file past the limit";
    } catch (const TRomError& error) {
        EXPECT_EQ(error.Reason(), "it is larger than the test's limit (at most 16 bytes)");
    }
}

// A file that opens but cannot be read: /proc/self/mem fails at offset 0.
TEST(BadInput, FileWhoseReadFailsGivesAClearError) {
    // The open succeeds and the error comes with the first read, so this shows that a failure that
    // late still leaves the image as it was.
    CheckBadInput(TBadInputRow{"ReadFails", nullptr, TOutcome::Fails, "Input/output error"},
                  "/proc/self/mem");
}

#endif

} // namespace
