// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures/RomFixture.h"
#include "model/FileSystem.h"
#include "model/GameVersion.h"
#include "model/RomImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

using namespace gauntry;
namespace fs = std::filesystem;

namespace {

// The names in a folder, without their paths and sorted, because directory order is unspecified.
// Comparing the whole list, and not just looking for one name, is what reveals a temporary file
// left behind.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// What Save writes in these tests: a Red game, with one byte changed so that it differs from
// the original on disk.
TRomImage EditedRed() {
    TRomImage image = fixtures::BuildImage(TGameVersion::Red);
    // The offset, 119054, lies well inside the 1 MiB image, so the edit changes a byte and not the
    // size.
    image.WriteByte(0x1D10E, 0x54);
    return image;
}

// ---- saves that succeed -------------------------------------------------------------------

#ifndef _WIN32

class SavePermissionsTest : public testing::TestWithParam<fs::perms> {};

TEST_P(SavePermissionsTest, KeepsTheOriginalsPermissions) {
    fixtures::TTempDir dir;
    const fs::path path = dir.Write("game.gb", fixtures::BuildRom(TGameVersion::Red));
    // Set after the file is written. The new content arrives in a freshly made file that takes
    // this one's place, so the mode survives only if the save carries it over.
    fs::permissions(path, GetParam());
    const TRomImage image = EditedRed();
    image.SaveToFile(path.u8string());
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    EXPECT_EQ(fs::status(path).permissions(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, SavePermissionsTest,
                         testing::Values(fs::perms(0600), fs::perms(0640), fs::perms(0644),
                                         fs::perms(0664), fs::perms(0755)),
                         [](const auto& info) {
                             // Room for "Mode", four octal digits and the final zero. Mode 0640
                             // becomes "Mode0640", a name that gtest accepts because it has no
                             // punctuation.
                             char name[16];
                             std::snprintf(name, sizeof name, "Mode%04o",
                                           static_cast<unsigned>(info.param));
                             return std::string(name);
                         });

TEST(SaveToFile, ANewFileGetsTheUsualPermissions) {
    fixtures::TTempDir dir;
    const fs::path path = dir / "new.gb";
    // The mask belongs to the whole process and comes from whoever started the tests, so it is
    // fixed here and put back after the save. With 022 the usual 0666 becomes 0644.
    const mode_t old = ::umask(022);
    const TRomImage image = EditedRed();
    image.SaveToFile(path.u8string());
    ::umask(old);
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    // A temporary file is commonly made readable by its owner alone; with no original to copy a
    // mode from, the save must widen it to what the mask allows.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"new.gb"});
}

#endif

// The link stays a link to the same file, which is the one rewritten. The target lies in
// another folder, so the temporary file must be made beside the target, not the link.
TEST(SaveToFile, ThroughASymbolicLinkRewritesItsTarget) {
    fixtures::TTempDir dir;
    fs::create_directory(dir / "games");
    fs::create_directory(dir / "links");
    const fs::path target = dir.Write("games/game.gb", fixtures::BuildRom(TGameVersion::Red));
    const fs::path link = dir / "links" / "game.gb";
    // The link is relative, so it has to be resolved from the folder it lies in. Taken from the
    // current directory, "../games/game.gb" would lead somewhere else.
    if (!fixtures::MakeSymlink(fs::path("..") / "games" / "game.gb", link))
        GTEST_SKIP() << "cannot make a symbolic link here";

    const TRomImage image = EditedRed();
    image.SaveToFile(link.u8string());

#ifndef _WIN32
    // A rename onto the link's own path would have put a regular file in its place and left the
    // target with the old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "games" / "game.gb");
#endif
    EXPECT_EQ(fixtures::ReadFile(target), image.Bytes());
    EXPECT_EQ(fixtures::ReadFile(link), image.Bytes());
    // Both folders are listed, since a temporary file could have been left beside the link as well
    // as beside the target.
    EXPECT_EQ(Listing(dir / "games"), std::vector<std::string>{"game.gb"});
    EXPECT_EQ(Listing(dir / "links"), std::vector<std::string>{"game.gb"});
    // Before its target: Wine cannot remove a Unix link that leads nowhere.
    fs::remove(link);
}

TEST(SaveToFile, ToANewPathCreatesTheFile) {
    fixtures::TTempDir dir;
    // Nothing exists at this path, so the save has no original to resolve, compare or take
    // permissions from.
    const fs::path path = dir / fs::u8path("new r\xC3\xB6m.gb");
    const TRomImage image = EditedRed();
    image.SaveToFile(path.u8string());
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{path.filename().u8string()});
}

TEST(SaveToFile, WithoutAFileNameSaysSoAndCreatesNothing) {
    fixtures::TTempDir dir;
    const fs::path before = fs::current_path();
    // An empty path resolves against the current directory. Moving into the empty folder means
    // that any file made by mistake lands where the listing below finds it.
    fs::current_path(dir.Path());
    try {
        EditedRed().SaveToFile("");
        // Not FAIL, which would return from the test and leave the whole process in the temporary
        // folder.
        ADD_FAILURE() << "saved without a name";
    } catch (const TRomError& error) {
        EXPECT_NE(error.Reason().find("no file name"), std::string::npos) << error.what();
    }
    // The current directory is shared by all tests in the process, so it is put back before
    // anything else is checked.
    fs::current_path(before);
    EXPECT_TRUE(Listing(dir.Path()).empty());
}

struct TNameRow {
    const char* name;
    // A string that owns its text, because some of the rows build their names at run time.
    std::string fileName;
};

class SaveNameTest : public testing::TestWithParam<TNameRow> {};

// Remembers the temporary file's name.
class TRecordingFileSystem : public TFileSystem {
public:
    int CreateTemp(const std::string& beside, std::string& tempPath) override {
        // The real call makes the file and fills in its path, so the name can be copied only
        // afterwards.
        const int fd = TFileSystem::CreateTemp(beside, tempPath);
        temp = tempPath;
        return fd;
    }
    std::string temp;
};

// True if the text divides into complete UTF-8 characters, which a name cut in the middle of one
// does not. An empty text passes. It looks at how the bytes group together, not at which
// characters they spell.
bool IsWholeUtf8(const std::string& text) {
    // The loop header has no step, because the body moves on by the length of the character it has
    // just checked.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes follow as
        // one character, and 0xF0 >> 3 is 0x1E, so four do. A continuation byte such as 0xB6
        // matches none of them and gives 0, which means that a character starts in its middle.
        const std::size_t length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        // Catches a character cut off at the end: a lone 0xC3 as the last byte asks for two bytes
        // where one is left. It also keeps the inner loop within the text.
        if (length == 0 || i + length > text.size())
            return false;
        // Bytes after the first must have 10 as their top two bits.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Any name the folder holds can be saved again: the temporary file beside it must not need a
// longer name than the original has, nor cut a character in two.
TEST_P(SaveNameTest, SavesOverAFileOfThatName) {
    fixtures::TTempDir dir;
    const fs::path path = dir.Write(GetParam().fileName, fixtures::BuildRom(TGameVersion::Red));
    const TRomImage image = EditedRed();
    TRecordingFileSystem recording;
    // The recording file system does all the real work, so this is an ordinary save whose
    // temporary name can be examined after the file itself is gone.
    image.SaveToFile(path.u8string(), recording);
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{GetParam().fileName});
    const std::string tempName = fs::u8path(recording.temp).filename().u8string();
    EXPECT_TRUE(IsWholeUtf8(tempName)) << tempName;
    // Counted in bytes, as Linux file systems count their limit of 255, and not in characters.
    EXPECT_LE(tempName.size(), 255u);
    // The temporary file has to be in the target's own folder, because a rename cannot cross file
    // systems. The folder is made canonical first, as its path may itself lead through links.
    EXPECT_EQ(fs::u8path(recording.temp).parent_path(), fs::weakly_canonical(dir.Path()));
}

// Joins `times` copies of a part; zero or fewer give an empty text. The part may be a character of
// several bytes, which the fill constructor of std::string cannot repeat.
std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The long names come in pairs that differ in where characters begin. 126 two-byte characters and
// ".gb" make 255 bytes with boundaries at even offsets; "a" and 125 of them make 254 with
// boundaries at odd ones. For four-byte characters the lengths are 255 and 253, shifted by two. A
// cut at a fixed byte offset would split a character in at least one name.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    testing::Values(TNameRow{"Short", "a.gb"},
                    TNameRow{"SpacesAndNonAscii", "Pok\xC3\xA9mon Rot (Kopie).gb"},
                    TNameRow{"Longest", Repeated("a", 252) + ".gb"}, // 255 bytes, the usual limit
                    // Two-byte characters across every place the name could be cut.
                    TNameRow{"LongNonAscii", Repeated("\xC3\xB6", 126) + ".gb"},
                    TNameRow{"LongNonAsciiOffByOne", "a" + Repeated("\xC3\xB6", 125) + ".gb"},
                    TNameRow{"LongFourByteCharacters", Repeated("\xF0\x9F\x8E\xAE", 63) + ".gb"},
                    TNameRow{"LongFourByteOffByOne",
                             "ab" + Repeated("\xF0\x9F\x8E\xAE", 62) + ".gb"}),
    [](const auto& info) { return std::string(info.param.name); });

// A shorter image replaces a longer file whole: no tail of the old file is left.
TEST(SaveToFile, LeavesNoTailOfALongerFile) {
    fixtures::TTempDir dir;
    const fs::path path = dir.Write("game.gb", fixtures::BuildRom(TGameVersion::Red));
    // 400 bytes go over a file of 1 MiB, so writing in place without cutting the file would leave
    // most of the old game behind.
    const TRomImage image(fixtures::ShortRom(400));
    image.SaveToFile(path.u8string());
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
}

// A path that cannot be saved to. `make` prepares the folder and returns the path; `reason` is a
// part of the message, not the whole of it.
struct TSaveErrorRow {
    const char* name;
    std::function<fs::path(const fixtures::TTempDir&)> make;
    const char* reason;
};

class SaveErrorTest : public testing::TestWithParam<TSaveErrorRow> {};

TEST_P(SaveErrorTest, NamesTheFileAndWritesNothing) {
    fixtures::TTempDir dir;
    const fs::path path = GetParam().make(dir);
    // Listed after the row has prepared its folder, so that what the row made is part of the
    // expected state.
    const auto before = Listing(dir.Path());
    // Only a regular file has content to compare. For a folder or a missing path the content stays
    // empty and is not looked at again.
    const bool existed = fs::is_regular_file(path);
    const auto content = existed ? fixtures::ReadFile(path) : std::vector<std::uint8_t>();
    const std::string name = path.u8string();
    try {
        EditedRed().SaveToFile(name);
        FAIL() << "saved to " << name;
    } catch (const TRomError& error) {
        EXPECT_EQ(error.Path(), name);
        EXPECT_NE(std::string(error.what()).find("\"" + name + "\""), std::string::npos)
            << error.what();
        EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
    }
    // Fails if the save left a temporary file or created the missing folder on its own.
    EXPECT_EQ(Listing(dir.Path()), before);
    if (existed) {
        EXPECT_EQ(fixtures::ReadFile(path), content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SaveErrorTest,
    testing::Values(TSaveErrorRow{"MissingFolder",
                                  [](const auto& d) { return d / "nowhere" / "game.gb"; },
                                  "No such file or directory"},
                    TSaveErrorRow{"Folder",
                                  [](const auto& d) {
                                      // A folder stands where the file should go. The save must
                                      // refuse it and leave it in place.
                                      fs::create_directory(d / "game.gb");
                                      return d / "game.gb";
                                  },
                                  "folder"},
                    // A rename would pass over the mark an in-place write respects.
                    TSaveErrorRow{"ReadOnlyFile",
                                  [](const auto& d) {
                                      const auto path =
                                          d.Write("game.gb", fixtures::BuildRom(TGameVersion::Red));
                                      // Replacing a file by rename needs write permission on the
                                      // folder, not on the file, so the system would let it pass.
                                      // The save has to look at the file's own mode and refuse.
                                      fs::permissions(path, fs::perms(0444));
                                      return path;
                                  },
                                  "read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32

// The file's state before a save. A row with `exists` false saves to a new path, and its
// attributes of 0 mean that the new file must end up neither hidden nor system.
struct TAttributeRow {
    const char* name;
    bool exists;
    DWORD before; // the file's attributes before the save
};

class SaveAttributesTest : public testing::TestWithParam<TAttributeRow> {};

// Notes the attributes the temporary file was made with.
class TTempAttributes : public TFileSystem {
public:
    int CreateTemp(const std::string& beside, std::string& tempPath) override {
        const int fd = TFileSystem::CreateTemp(beside, tempPath);
        // Read at once, while the file is still under its temporary name; after the rename this
        // path no longer exists.
        attributes = GetFileAttributesW(fs::u8path(tempPath).c_str());
        return fd;
    }
    // Starts as the error value, so a save that did not come through CreateTemp is noticed by the
    // test.
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
};

// A hidden ROM stays hidden and a plain one plain: the temporary file, hidden itself until the
// rename, must hand on the attributes of the file it replaces, not its own.
TEST_P(SaveAttributesTest, KeepsTheFilesAttributesAndHidesTheTemporaryFile) {
    // Only these two bits are compared. Windows sets others by itself, such as the archive bit,
    // and they would make equal files look different.
    constexpr DWORD shown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    fixtures::TTempDir dir;
    const fs::path path = dir / "game.gb";
    if (GetParam().exists) {
        dir.Write("game.gb", fixtures::BuildRom(TGameVersion::Red));
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), GetParam().before));
    }
    const TRomImage image = EditedRed();
    TTempAttributes recording;
    image.SaveToFile(path.u8string(), recording);

    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"game.gb"});
    // The error value has all its bits set, so the test for the hidden bit below would pass on it.
    // It must be ruled out first.
    ASSERT_NE(recording.attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(recording.attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    // FILE_ATTRIBUTE_NORMAL has neither of the two bits, so the plain row expects 0 here, the same
    // as the new file.
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & shown, GetParam().before & shown);
}

INSTANTIATE_TEST_SUITE_P(Attributes, SaveAttributesTest,
                         testing::Values(TAttributeRow{"Plain", true, FILE_ATTRIBUTE_NORMAL},
                                         TAttributeRow{"Hidden", true, FILE_ATTRIBUTE_HIDDEN},
                                         TAttributeRow{"HiddenSystem", true,
                                                       FILE_ATTRIBUTE_HIDDEN |
                                                           FILE_ATTRIBUTE_SYSTEM},
                                         TAttributeRow{"NewFile", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holding the ROM open, as an emulator does, keeps Windows from replacing it:
// the save fails whole, says why, and leaves neither a changed ROM nor a temporary file.
TEST(SaveToFile, OfAFileOpenInAnotherProgramSaysSoAndLeavesIt) {
    fixtures::TTempDir dir;
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    const fs::path path = dir.Write("game.gb", original);
    // What the C runtime's fopen asks for: others may read and write, not delete or rename.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the open handle nothing would stand in the way of the save and the test would show
    // nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        EditedRed().SaveToFile(path.u8string());
        // Lets the test run on, so that the handle is closed on this path too; FAIL would return
        // before that.
        ADD_FAILURE() << "replaced a file that another program holds open";
    } catch (const TRomError& error) {
        EXPECT_NE(error.Reason().find("another program may have the file open"), std::string::npos)
            << error.Reason();
    }
    // Closed before the checks and before the folder goes out of scope, because the handle does
    // not share deletion.
    CloseHandle(held);
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"game.gb"});
}

#endif

// ---- injected faults ----------------------------------------------------------------------

// The real file system, but for the one step a row makes fail.
class TFaultyFileSystem : public TFileSystem {
public:
    // The point at which a save is made to fail. Writing has three ways of its own: part of the
    // data and then an error, a result of zero, and an error at once.
    enum class TStep { CreateTemp, ShortWrite, WriteReturnsZero, WriteFails, Sync, Close, Rename };

    TFaultyFileSystem(TStep step, int error) : step_(step), error_(error) {}

    int CreateTemp(const std::string& beside, std::string& tempPath) override {
        // Fails without calling the real function, so no file exists and there is nothing to clean
        // up.
        if (step_ == TStep::CreateTemp)
            return Fail();
        return TFileSystem::CreateTemp(beside, tempPath);
    }
    long Write(int fd, const void* data, std::size_t size) override {
        ++writes_;
        // If the first call is handed 1048576 bytes, ShortWrite lets 349525 of them reach the
        // disk. The save has to notice the short count and write on, and it is this second call
        // that reports the full disk.
        switch (step_) {
        case TStep::ShortWrite:
            // Part of the content goes to disk, then the disk is full.
            if (writes_ == 1)
                return TFileSystem::Write(fd, data, size / 3);
            return Fail();
        case TStep::WriteReturnsZero:
            // Zero is neither an error nor progress, and errno is not set. A loop that merely
            // tried again would not end, so the save must treat it as a failure.
            return 0;
        case TStep::WriteFails:
            return Fail();
        default:
            return TFileSystem::Write(fd, data, size);
        }
    }
    int Sync(int fd) override {
        // By now the content has been written, so the failure leaves a complete temporary file
        // that still must not replace the original.
        if (step_ == TStep::Sync)
            return Fail();
        return TFileSystem::Sync(fd);
    }
    int Close(int fd) override {
        // Like close(2): the descriptor is gone even when the call reports an error.
        const int result = TFileSystem::Close(fd);
        // Since the real close has run, a caller that closes again after this error would be using
        // a number that may already belong to another file.
        if (step_ == TStep::Close)
            return Fail();
        return result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        // The temporary file stays under its own name, so the save has to remove it before it
        // reports the error.
        if (step_ == TStep::Rename)
            return Fail();
        return TFileSystem::Rename(from, to);
    }

    int Writes() const { return writes_; }

private:
    // Fails the way the system calls do, with -1 and the cause in errno. The save builds its
    // message from errno, so it must read it before a clean-up call can overwrite it.
    int Fail() {
        errno = error_;
        return -1;
    }

    TStep step_;
    // The errno value that Fail sets. It is 0 for WriteReturnsZero, which does not go through
    // Fail.
    int error_;
    int writes_ = 0;
};

using TStep = TFaultyFileSystem::TStep;

struct TFaultRow {
    const char* name;
    TStep step;
    int error;
    const char* reason; // expected in the error's reason
};

class SaveFaultTest : public testing::TestWithParam<TFaultRow> {
protected:
    // gtest makes a new fixture object for each test, so both tests below start from an empty
    // folder in every row.
    fixtures::TTempDir dir_;
};

TEST_P(SaveFaultTest, LeavesTheOriginalAndNoTemporaryFile) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    const fs::path path = dir_.Write("game.gb", original);
    const std::string name = path.u8string();
    // Differs from the file on disk by one byte, so comparing the file with the original shows
    // whether any of the save got through.
    const TRomImage image = EditedRed();
    TFaultyFileSystem faulty(GetParam().step, GetParam().error);

    try {
        image.SaveToFile(name, faulty);
        FAIL() << "the save reported success";
    } catch (const TRomError& error) {
        EXPECT_EQ(error.Path(), name);
        EXPECT_NE(std::string(error.what()).find("\"" + name + "\""), std::string::npos)
            << error.what();
        EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
    }
    // Holds for the late steps as well: until the rename has succeeded, the path must still lead
    // to the old content.
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"game.gb"});
}

// A fault while saving to a path where no file was leaves no file at all.
TEST_P(SaveFaultTest, ToANewPathLeavesNothing) {
    const fs::path path = dir_ / "new.gb";
    TFaultyFileSystem faulty(GetParam().step, GetParam().error);
    // With no original in place, an empty folder is the whole of the expected result: neither a
    // partial new file nor a temporary one.
    EXPECT_THROW(EditedRed().SaveToFile(path.u8string(), faulty), TRomError);
    EXPECT_TRUE(Listing(dir_.Path()).empty());
}

// The rows follow the order of a save: create, write, sync, close, rename. WriteReturnsZero passes
// an error of 0 and still expects the message about a full device, so that text has to come from
// the save itself and not from errno.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaultTest,
    testing::Values(
        TFaultRow{"CreateTempDenied", TStep::CreateTemp, EACCES, "Permission denied"},
        TFaultRow{"CreateTempNoSpace", TStep::CreateTemp, ENOSPC, "No space left on device"},
        TFaultRow{"ShortWriteThenDiskFull", TStep::ShortWrite, ENOSPC, "No space left on device"},
        TFaultRow{"WriteReturnsZero", TStep::WriteReturnsZero, 0, "No space left on device"},
        TFaultRow{"WriteIoError", TStep::WriteFails, EIO, "Input/output error"},
        TFaultRow{"WriteFileTooLarge", TStep::WriteFails, EFBIG, std::strerror(EFBIG)},
        TFaultRow{"SyncFails", TStep::Sync, EIO, "Input/output error"},
        TFaultRow{"CloseFails", TStep::Close, EIO, "Input/output error"},
        TFaultRow{"CloseNoSpace", TStep::Close, ENOSPC, "No space left on device"},
        TFaultRow{"RenameDenied", TStep::Rename, EACCES, "Permission denied"},
        TFaultRow{"RenameAcrossDevices", TStep::Rename, EXDEV, std::strerror(EXDEV)}),
    [](const auto& info) { return std::string(info.param.name); });

// An interrupted write is tried again, not reported.
class TInterruptedOnce : public TFileSystem {
public:
    // Fails the first call with EINTR and then takes at most 1000 bytes at a time. A 1 MiB image
    // therefore needs at least 1049 successful writes, and the save has to move its data pointer
    // forward after each one.
    long Write(int fd, const void* data, std::size_t size) override {
        if (!interrupted_) {
            interrupted_ = true;
            // EINTR means that nothing was written, so the same bytes must be offered again.
            errno = EINTR;
            return -1;
        }
        return TFileSystem::Write(fd, data, std::min<std::size_t>(size, 1000));
    }

private:
    bool interrupted_ = false;
};

TEST(SaveToFile, RetriesAnInterruptedWriteAndFinishesShortWrites) {
    fixtures::TTempDir dir;
    const fs::path path = dir.Write("game.gb", fixtures::BuildRom(TGameVersion::Red));
    const TRomImage image = EditedRed();
    TInterruptedOnce interrupted;
    image.SaveToFile(path.u8string(), interrupted);
    // Comparing all the bytes shows a piece that was skipped or written twice around the
    // interruption or between two short writes.
    EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"game.gb"});
}

// ---- a full disk, for real ----------------------------------------------------------------

#ifdef __linux__

// A 256 KiB file system, where the machine lets us make one; unmounted on the way out.
class TSmallFileSystem {
public:
    // Does not throw when the mount is refused: the object then holds the reason, and the test
    // skips itself. The caller has to ask Mounted() before it uses the folder, which exists in
    // either case but is an ordinary one without a mount.
    explicit TSmallFileSystem(const fs::path& where) : where_(where) {
        fs::create_directory(where_);
        if (::geteuid() != 0) {
            why_ = "not running as root";
            return;
        }
        // mount returns 0 on success. The reason is taken from errno right after it, before
        // another call can change the value.
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        if (!mounted_)
            why_ = std::strerror(errno);
    }
    ~TSmallFileSystem() {
        // A mount that did not happen must not be undone. MNT_DETACH takes the file system out of
        // the folder tree at once, even if something in it is still open.
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

private:
    fs::path where_;
    bool mounted_ = false;
    // Stays empty when the mount succeeded.
    std::string why_;
};

TEST(SaveToFile, OnAFullDiskLeavesTheOriginal) {
    fixtures::TTempDir dir;
    // Declared after `dir` and so destroyed before it: the file system is unmounted while its
    // folder still exists.
    TSmallFileSystem small(dir / "disk");
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.Why();

    const std::vector<std::uint8_t> original = fixtures::ShortRom(100 * 1024, 0x52);
    // Written after the mount, so that it lies on the small file system; a file put into the
    // folder earlier would be hidden by the mount.
    const fs::path path = dir.Write("disk/game.gb", original);
    const TRomImage image = EditedRed(); // 1 MiB: four times what the disk holds
    const std::string name = path.u8string();
    try {
        // Uses the default file system, so the error comes from the kernel and not from a class in
        // this test.
        image.SaveToFile(name);
        FAIL() << "a 1 MiB save fitted into 256 KiB";
    } catch (const TRomError& error) {
        EXPECT_EQ(error.Path(), name);
        EXPECT_NE(error.Reason().find("No space left on device"), std::string::npos)
            << error.what();
    }
    // The new content went into a file of its own and ran out of space there, so the original's
    // 100 KiB must be untouched.
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Listing(dir / "disk"), std::vector<std::string>{"game.gb"});

    // Once it fits, the same save goes through.
    const TRomImage smaller(fixtures::ShortRom(120 * 1024, 0x42));
    // Old and new file exist side by side until the rename: 100 + 120 KiB fit into 256 KiB. Had
    // the failed save left its partial file behind, there would be no room for this one.
    smaller.SaveToFile(name);
    EXPECT_EQ(fixtures::ReadFile(path), smaller.Bytes());
    EXPECT_EQ(Listing(dir / "disk"), std::vector<std::string>{"game.gb"});
}

#endif

// ---- several files as one -----------------------------------------------------------------

// The real file system, but the n-th call of one step fails.
class TNthFaultFileSystem : public TFileSystem {
public:
    // `nth` counts from 1. Calls of the chosen step before and after that one go to the real file
    // system.
    TNthFaultFileSystem(TStep step, int nth) : step_(step), nth_(nth) {}

    int CreateTemp(const std::string& beside, std::string& tempPath) override {
        return Hit(TStep::CreateTemp) ? Fail() : TFileSystem::CreateTemp(beside, tempPath);
    }
    long Write(int fd, const void* data, std::size_t size) override {
        // The count is of calls and not of files, so the row that fails the second file's write
        // holds only while the first file's 1 MiB goes out in a single call.
        return Hit(TStep::WriteFails) ? Fail() : TFileSystem::Write(fd, data, size);
    }
    int Sync(int fd) override { return Hit(TStep::Sync) ? Fail() : TFileSystem::Sync(fd); }
    int Rename(const std::string& from, const std::string& to) override {
        return Hit(TStep::Rename) ? Fail() : TFileSystem::Rename(from, to);
    }

private:
    // The && matters: the count rises only when the step is the chosen one, so other steps do not
    // use it up. With Rename and 2 the first rename gives 1 and passes, and the second gives 2 and
    // fails.
    bool Hit(TStep step) { return step == step_ && ++calls_ == nth_; }
    int Fail() {
        errno = EIO;
        return -1;
    }
    TStep step_;
    int nth_;
    int calls_ = 0;
};

// A fault in one of three files saved together. `replaced` is what the save must have finished by
// then, and from it the test works out both the expected files and the expected message.
struct TSetFaultRow {
    const char* name;
    TStep step;
    int nth;              // which file's call fails
    std::size_t replaced; // files already in place when it does
};

class SaveFilesFaultTest : public testing::TestWithParam<TSetFaultRow> {};

// A ROM, its IPS and its BPS patch, as `apply -o --ips --bps` writes them. Up to the first
// rename a fault leaves every target as it was; after it, the message names what is done.
TEST_P(SaveFilesFaultTest, LeavesNoTemporaryFileAndSaysWhatWasWritten) {
    fixtures::TTempDir dir;
    const std::vector<std::uint8_t> old = {1, 2, 3};
    const std::vector<std::string> names = {"edited.gb", "edits.ips", "edits.bps"};
    // Each new content differs from the three old bytes, so old and new can be told apart in every
    // file.
    std::vector<std::vector<std::uint8_t>> contents = {EditedRed().Bytes(), {4, 5}, {6, 7, 8}};
    std::vector<TFileToSave> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        dir.Write(names[i], old);
        // The entry holds a pointer to the content, so `contents` must outlive the save and must
        // not be resized after this loop, which would move its elements.
        files.push_back({(dir / names[i]).u8string(), &contents[i]});
    }
    TNthFaultFileSystem faulty(GetParam().step, GetParam().nth);
    try {
        SaveFiles(files, faulty);
        FAIL() << "the save reported success";
    } catch (const TRomError& error) {
        // Turns the count from 1 into an index from 0: the second call belongs to files[1].
        const std::size_t failed = static_cast<std::size_t>(GetParam().nth - 1);
        EXPECT_EQ(error.Path(), files[failed].path);
        // Checked in both directions: the words must appear once a file has been replaced and must
        // be absent while none has, or the user would be told of a change that did not happen.
        EXPECT_EQ(error.Reason().find("already written") != std::string::npos,
                  GetParam().replaced > 0)
            << error.Reason();
        // Files are renamed in the order given, so those already in place are the first `replaced`
        // of the list.
        for (std::size_t i = 0; i < GetParam().replaced; ++i)
            EXPECT_NE(error.Reason().find(files[i].path), std::string::npos) << error.Reason();
    }
    // For the second rename `replaced` is 1: edited.gb must hold the new image, while both patches
    // must still hold the three old bytes.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(fixtures::ReadFile(dir / names[i]), i < GetParam().replaced ? contents[i] : old)
            << names[i];
    // The save's order is not alphabetical: edits.ips comes before edits.bps in it. Listing sorts,
    // so the expected names are sorted in a copy.
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Listing(dir.Path()), sorted);
}

// Even a fault in the third file's sync leaves 0 files replaced, so all temporary files have to be
// written and synced before the first rename. From then on the number replaced is one less than
// the rename that fails.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFilesFaultTest,
    testing::Values(TSetFaultRow{"FirstFileCannotBeCreated", TStep::CreateTemp, 1, 0},
                    TSetFaultRow{"SecondFileCannotBeWritten", TStep::WriteFails, 2, 0},
                    TSetFaultRow{"ThirdFileCannotBeSynced", TStep::Sync, 3, 0},
                    TSetFaultRow{"FirstRenameFails", TStep::Rename, 1, 0},
                    TSetFaultRow{"SecondRenameFailsAfterTheFirst", TStep::Rename, 2, 1},
                    TSetFaultRow{"LastRenameFailsAfterTwo", TStep::Rename, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a change by another program while the file is saved ---------------------------------

// The real file system, but another program acts on the target at one step of the save: while
// the new content is synced, or at the very read that compares the target before the rename.
class TChangedMeanwhile : public TFileSystem {
public:
    enum class TWhen { Sync, CompareRead };
    // Takes the change as a function and runs it inside the save, on the same thread, so the
    // moment is exact and does not depend on timing.
    TChangedMeanwhile(TWhen when, std::function<void()> change)
        : when_(when), change_(std::move(change)) {}

    int Sync(int fd) override {
        // Acts before the real sync, which leaves the whole comparison still to come.
        Act(TWhen::Sync);
        return TFileSystem::Sync(fd);
    }
    int OpenRead(const std::string& path) override {
        // Acts before the file is opened, so the comparison already sees the changed file. This is
        // the last point at which a change can still be noticed.
        Act(TWhen::CompareRead);
        return TFileSystem::OpenRead(path);
    }

private:
    void Act(TWhen when) {
        if (when == when_ && change_) {
            // The change runs once and is then dropped. A save of several files syncs more than
            // once, and a second rename or removal of the same file would fail.
            change_();
            change_ = nullptr;
        }
    }
    TWhen when_;
    std::function<void()> change_;
};

using TWhen = TChangedMeanwhile::TWhen;

// One change by the other program and whether the save must notice it. The change reports what it
// left behind, so the test can check that exactly this is still there afterwards.
struct TChangeRow {
    const char* name;
    TWhen when;
    // What the other program does to the file; returns what the folder then holds under its
    // name (nothing: no file).
    std::function<std::optional<std::vector<std::uint8_t>>(const fs::path&)> change;
    const char* reason; // nullptr: the save goes through
};

class SaveChangedTest : public testing::TestWithParam<TChangeRow> {};

// The save compares the file with the content it was read with right before the rename: a
// change made after the reader last looked is kept, and nothing is written over it.
TEST_P(SaveChangedTest, WritesOnlyOverTheContentItRead) {
    fixtures::TTempDir dir;
    const std::vector<std::uint8_t> read = fixtures::BuildRom(TGameVersion::Red);
    const fs::path path = dir.Write("game.gb", read);
    // Starts as the content that was read, which stays true if the change does not run.
    std::optional<std::vector<std::uint8_t>> theirs = read;
    // Captures by reference: the change happens later, inside the save, and its result has to
    // reach `theirs` in this test.
    TChangedMeanwhile meanwhile(GetParam().when, [&] { theirs = GetParam().change(path); });
    const TRomImage image = EditedRed();
    const std::string name = path.u8string();
    try {
        // `read` is the content that the caller believes is on disk. The save goes through only if
        // the file still holds just that.
        SaveWholeFile(name, image.Bytes(), read, meanwhile);
        // Reached only when the save succeeded, which is right for the row without a reason.
        EXPECT_EQ(GetParam().reason, nullptr) << "saved over another program's change";
        EXPECT_EQ(fixtures::ReadFile(path), image.Bytes());
    } catch (const TRomError& error) {
        // Must stop the test here: a null reason would be passed to find() below, which needs a
        // real string.
        ASSERT_NE(GetParam().reason, nullptr) << error.what();
        // The handler catches the base class, so the exact type is checked by itself. It lets a
        // caller tell a changed file from any other failed save.
        EXPECT_NE(dynamic_cast<const TFileChangedError*>(&error), nullptr) << error.what();
        EXPECT_EQ(error.Path(), name);
        EXPECT_NE(std::string(error.what()).find("\"" + name + "\""), std::string::npos);
        EXPECT_NE(error.Reason().find(GetParam().reason), std::string::npos) << error.Reason();
        // Stops before a missing file is read. When the other program removed the file, the save
        // must not have created it again.
        ASSERT_EQ(fs::exists(path), theirs.has_value());
        if (theirs) {
            EXPECT_EQ(fixtures::ReadFile(path), *theirs);
        }
    }
    // Looks for the temporary file's mark instead of comparing the whole list, because one row
    // rightly leaves a second file, moved.gb, in the folder.
    for (const std::string& entry : Listing(dir.Path()))
        EXPECT_EQ(entry.find(".gauntry-"), std::string::npos) << "left behind: " << entry;
}

// Takes the bytes by value, so the caller's vector is unchanged. The offset is not checked and
// must lie within the content.
std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// The first row changes nothing and shows that a save whose file is still the same goes through.
// The others change content, length or name, alone or together, so no single one of these is
// enough to look at.
INSTANTIATE_TEST_SUITE_P(
    Changes, SaveChangedTest,
    testing::Values(TChangeRow{"Unchanged", TWhen::CompareRead,
                               [](const fs::path& path) { return fixtures::ReadFile(path); },
                               nullptr},
                    // One byte far from any site, written into the file as a hex editor does.
                    TChangeRow{"OneByteInPlaceRightBeforeTheRename", TWhen::CompareRead,
                               [](const fs::path& path) {
                                   // Worked out before the file is touched, so it is independent
                                   // of the writing below.
                                   const auto bytes =
                                       WithByte(fixtures::ReadFile(path), 0x70000, 0x5A);
                                   // "r+b" opens without cutting the file. Size and name stay the
                                   // same and one byte differs, so just a comparison of the
                                   // content can find this change.
                                   std::FILE* file = std::fopen(path.string().c_str(), "r+b");
                                   std::fseek(file, 0x70000, SEEK_SET);
                                   std::fputc(0x5A, file);
                                   std::fclose(file);
                                   return std::optional(bytes);
                               },
                               "changed on disk while it was being edited"},
                    // A build or another editor's safe save: a new file renamed over it.
                    TChangeRow{"ReplacedByRenameWhileSynced", TWhen::Sync,
                               [](const fs::path& path) {
                                   const auto bytes =
                                       WithByte(fixtures::ReadFile(path), 0x1D203, 7);
                                   // The path then leads to another file of the same size. The
                                   // save has to open the path afresh; a handle kept from earlier
                                   // would still show the old content.
                                   fixtures::WriteFile(path.string() + ".new", bytes);
                                   fs::rename(path.string() + ".new", path);
                                   return std::optional(bytes);
                               },
                               "changed on disk while it was being edited"},
                    TChangeRow{"GrewByOneByte", TWhen::CompareRead,
                               [](const fs::path& path) {
                                   auto bytes = fixtures::ReadFile(path);
                                   // The first 1048576 bytes are still equal, so a comparison that
                                   // stopped at the length it expected would miss the added one.
                                   bytes.push_back(0);
                                   fixtures::WriteFile(path, bytes);
                                   return std::optional(bytes);
                               },
                               "changed on disk"},
                    TChangeRow{"CutShort", TWhen::CompareRead,
                               [](const fs::path& path) {
                                   auto bytes = fixtures::ReadFile(path);
                                   // What is left is an exact beginning of the old content, so
                                   // comparing only the bytes that are there would find no
                                   // difference. The lengths have to match as well.
                                   bytes.resize(bytes.size() / 2);
                                   fixtures::WriteFile(path, bytes);
                                   return std::optional(bytes);
                               },
                               "changed on disk"},
                    TChangeRow{"Removed", TWhen::CompareRead,
                               [](const fs::path& path) {
                                   fs::remove(path);
                                   // An empty value and not an empty vector: no file at all is a
                                   // different result from a file without bytes.
                                   return std::optional<std::vector<std::uint8_t>>();
                               },
                               "removed or renamed while it was being edited"},
                    TChangeRow{"RenamedAway", TWhen::Sync,
                               [](const fs::path& path) {
                                   // The content lives on under another name. Writing to the old
                                   // name would leave two versions side by side, so the save must
                                   // stop, as it does for a removed file.
                                   fs::rename(path, path.parent_path() / "moved.gb");
                                   return std::optional<std::vector<std::uint8_t>>();
                               },
                               "removed or renamed while it was being edited"}),
    [](const auto& info) { return std::string(info.param.name); });

// apply -o --ips --bps writes several files as one: a ROM that changed keeps every other
// file from being written too.
TEST(SaveFiles, AChangedTargetKeepsEveryFileFromBeingWritten) {
    fixtures::TTempDir dir;
    const std::vector<std::uint8_t> read = fixtures::BuildRom(TGameVersion::Red);
    const fs::path rom = dir.Write("game.gb", read);
    const std::vector<std::uint8_t> edited = EditedRed().Bytes();
    const std::vector<std::uint8_t> patch = {'B', 'P', 'S', '1'};
    const std::vector<std::uint8_t> theirs = WithByte(read, 0x70000, 0x5A);
    // Runs at the first sync and not again, while no target has been replaced yet.
    TChangedMeanwhile meanwhile(TWhen::Sync, [&] { fixtures::WriteFile(rom, theirs); });
    // The ROM's entry has a third member, the content expected on disk, while the patch has none
    // and is written without a comparison. The check of the ROM must therefore hold back the patch
    // too.
    EXPECT_THROW(
        SaveFiles({{rom.u8string(), &edited, &read}, {(dir / "edits.bps").u8string(), &patch}},
                  meanwhile),
        TFileChangedError);
    EXPECT_EQ(fixtures::ReadFile(rom), theirs);
    // edits.bps did not exist before, so its absence shows that it was not written, and that
    // neither file left a temporary one.
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"game.gb"});
}

} // namespace
