// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gauntry {

TRomError::TRomError(const std::string& action, std::string path, std::string reason)
    : std::runtime_error(action + " \"" + path + "\": " + reason), path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace {

constexpr const char* OpenAction = "Cannot open";
constexpr const char* SaveAction = "Cannot save";

std::string SystemReason(int error) {
    return DescribeSystemError(error);
}

// "6.0 GiB (6442450944 bytes)"; the exact count, so that a file one byte too large says so.
std::string SizeText(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return std::string(text) + " (" + std::to_string(bytes) + " bytes)";
}

// Whole mebibytes as such ("8 MiB"), anything else as SizeText does.
std::string LimitText(std::uint64_t bytes) {
    constexpr std::uint64_t mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    return SizeText(bytes);
}

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The file to rewrite: where a symbolic link leads, so that the link stays a link.
fs::path ResolveTarget(const std::string& path) {
    return fs::u8path(ResolveLinkTarget(path));
}

// Nobody may write it (the mark an in-place write would respect), or we may not.
bool ReadOnly(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    constexpr auto writeBits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & writeBits) == fs::perms::none)
        return true;
#ifndef _WIN32
    return ::access(path.c_str(), W_OK) != 0;
#else
    return false;
#endif
}

#ifndef _WIN32
// Gives the new file the old one's permissions (and owner, where we may), or the
// ordinary permissions of a new file when there was none.
void CopyPermissions(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        (void)::fchmod(fd, old.st_mode & 07777);
        (void)::fchown(fd, old.st_uid, old.st_gid);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
}
#endif

struct TWritten {
    std::string path; // as the caller named it
    fs::path target;  // the file to replace
    std::string temp;
    const std::vector<std::uint8_t>* expected;
};

// Writes one file's content into a synced temporary file beside its target.
TWritten WriteTemporary(const TFileToSave& file, TFileSystem& fsys) {
    const std::string& path = file.path;
    if (path.empty())
        throw TRomError(SaveAction, path, "no file name was given");
    const fs::path target = ResolveTarget(path);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw TRomError(SaveAction, path, "it is a folder, not a file");
    // The rename would replace a file that the user or the system keeps from being written.
    if (ReadOnly(target))
        throw TRomError(SaveAction, path, "the file is read-only");

    TWritten written{path, target, {}, file.expected};
    const int fd = fsys.CreateTemp(target.u8string(), written.temp);
    if (fd < 0)
        throw TRomError(SaveAction, path,
                        "cannot create a temporary file beside it: " + SystemReason(errno));

    bool open = true;
    auto fail = [&](const std::string& what) {
        const int error = errno ? errno : EIO;
        if (open)
            fsys.Close(fd);
        fsys.Remove(written.temp);
        throw TRomError(SaveAction, path, what + SystemReason(error));
    };
#ifndef _WIN32
    CopyPermissions(fd, target);
#endif
    const std::uint8_t* data = file.bytes->data();
    std::size_t left = file.bytes->size();
    while (left > 0) {
        errno = 0;
        const long count = fsys.Write(fd, data, left);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = ENOSPC;
            fail("cannot write the new content: ");
        }
        data += count;
        left -= static_cast<std::size_t>(count);
    }
    errno = 0;
    if (fsys.Sync(fd) != 0)
        fail("cannot flush the new content to disk: ");
    errno = 0;
    open = false;
    if (fsys.Close(fd) != 0)
        fail("cannot finish writing the new content: ");
    return written;
}

// Throws TFileChangedError unless the target holds exactly the content it was read with.
void CheckUnchanged(const TWritten& file, TFileSystem& fsys) {
    TOnDisk found = TOnDisk::Same;
    try {
        found = CompareWithFile(file.target.u8string(), *file.expected, fsys);
    } catch (const TRomError& error) {
        throw TRomError(SaveAction, file.path,
                        "cannot read it again to see whether another program changed it: " +
                            error.Reason());
    }
    if (found == TOnDisk::Missing)
        throw TFileChangedError(SaveAction, file.path,
                                "it was removed or renamed while it was being edited; nothing was "
                                "written");
    if (found == TOnDisk::Differs)
        throw TFileChangedError(SaveAction, file.path,
                                "it changed on disk while it was being edited; nothing was "
                                "written");
}

} // namespace

std::string TooLargeReason(std::optional<std::uint64_t> size, const TReadLimit& limit) {
    const std::string most =
        "larger than " + std::string(limit.larger) + " (at most " + LimitText(limit.bytes) + ")";
    return size ? "it is " + SizeText(*size) + ", " + most : "it is " + most;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const TReadLimit& limit) {
    std::error_code ec;
    if (fs::is_directory(fs::u8path(path), ec))
        throw TRomError(OpenAction, path, "it is a folder, not a file");
    // A pipe or a device would block the open or never end the read.
    const auto status = fs::status(fs::u8path(path), ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        throw TRomError(OpenAction, path, "it is not a regular file");
    // Refused from its size alone: reading a file of gigabytes would take a minute and its
    // size in memory before anything could be said.
    const std::uintmax_t size = fs::file_size(fs::u8path(path), ec);
    if (!ec && size > limit.bytes)
        throw TRomError(OpenAction, path, TooLargeReason(size, limit));

    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, TFileCloser> file(_wfopen(fs::u8path(path).c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file)
        throw TRomError(OpenAction, path, SystemReason(errno));

    // Read straight into the result, asking for one byte more than the file's size so that the
    // first read already meets the end; then on in chunks, since the size asked for beforehand
    // is only a guess: the file may change underneath. Never more than one byte past the limit.
    constexpr std::size_t chunk = 64 * 1024;
    const std::uint64_t most = limit.bytes + 1;
    std::vector<std::uint8_t> bytes;
    try {
        std::size_t have = 0;
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(ec ? chunk : size + 1, most));
        for (;;) {
            bytes.resize(have + want);
            const std::size_t got = std::fread(bytes.data() + have, 1, want, file.get());
            have += got;
            if (got < want) {
                if (std::ferror(file.get()))
                    throw TRomError(OpenAction, path, SystemReason(errno ? errno : EIO));
                break;
            }
            if (have >= most)
                throw TRomError(OpenAction, path, TooLargeReason(std::nullopt, limit));
            want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, most - have));
        }
        bytes.resize(have);
    } catch (const std::bad_alloc&) {
        throw TRomError(OpenAction, path, "there is not enough memory to hold the file");
    }
    return bytes;
}

TOnDisk CompareWithFile(const std::string& path, const std::vector<std::uint8_t>& expected,
                        TFileSystem& fsys) {
    std::error_code ec;
    if (fs::is_directory(fs::u8path(path), ec))
        throw TRomError(OpenAction, path, "it is a folder, not a file");
    errno = 0;
    const int fd = fsys.OpenRead(path);
    if (fd < 0) {
        if (errno == ENOENT)
            return TOnDisk::Missing;
        throw TRomError(OpenAction, path, SystemReason(errno ? errno : EIO));
    }
    // In chunks, each compared as it comes: a change near the start costs one read, and
    // asking for more than the expected size shows a file that grew.
    std::vector<std::uint8_t> chunk(128 * 1024);
    std::size_t at = 0;
    for (;;) {
        errno = 0;
        const long got = fsys.Read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno ? errno : EIO;
            fsys.Close(fd);
            throw TRomError(OpenAction, path, SystemReason(error));
        }
        const auto count = static_cast<std::size_t>(got);
        if (count == 0)
            break;
        if (count > expected.size() - at ||
            std::memcmp(chunk.data(), expected.data() + at, count) != 0) {
            fsys.Close(fd);
            return TOnDisk::Differs;
        }
        at += count;
    }
    fsys.Close(fd);
    return at == expected.size() ? TOnDisk::Same : TOnDisk::Differs;
}

void SaveWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   TFileSystem& fs) {
    SaveFiles({{path, &bytes}}, fs);
}

void SaveWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   const std::vector<std::uint8_t>& expected, TFileSystem& fs) {
    SaveFiles({{path, &bytes, &expected}}, fs);
}

void SaveFiles(const std::vector<TFileToSave>& files, TFileSystem& fsys) {
    std::vector<TWritten> written;
    try {
        for (const TFileToSave& file : files)
            written.push_back(WriteTemporary(file, fsys));
    } catch (...) {
        for (const TWritten& done : written) // the failed one has removed its own
            fsys.Remove(done.temp);
        throw;
    }

    // Last, right before the renames, so that a change another program made while the file
    // was written and synced is seen too. What is left open is the time from the end of this
    // read to the moment the rename replaces the file: about 4 us to the rename call
    // (model_bench's BM_WindowLeftBeforeTheRename, ext4), then the call itself, which takes
    // milliseconds on ext4 as it frees the old file's blocks, most of it after the swap.
    // A write then is not seen. No system call compares and replaces in one step; renameat2's
    // RENAME_EXCHANGE, then a comparison of the file swapped out and a swap back on a
    // difference, would close it for programs that replace by rename, but not for one writing
    // in place into a file it holds open, which only a lease (F_SETLEASE, Linux, the owner
    // only) or a lock that every program honours keeps out.
    try {
        for (const TWritten& file : written)
            if (file.expected)
                CheckUnchanged(file, fsys);
    } catch (...) {
        for (const TWritten& done : written)
            fsys.Remove(done.temp);
        throw;
    }

    for (std::size_t i = 0; i < written.size(); ++i) {
        errno = 0;
        if (fsys.Rename(written[i].temp, written[i].target.u8string()) == 0)
            continue;
        std::string reason =
            "cannot replace the file with the new content: " + SystemReason(errno ? errno : EIO);
        for (std::size_t done = 0; done < i; ++done)
            reason +=
                std::string(done ? ", " : "; already written: ") + "\"" + written[done].path + "\"";
        for (std::size_t left = i; left < written.size(); ++left)
            fsys.Remove(written[left].temp);
        throw TRomError(SaveAction, written[i].path, reason);
    }
    // Makes the renames durable, once per folder; a failure here cannot undo the save, so it
    // is not reported.
    std::vector<fs::path> folders;
    for (const TWritten& file : written) {
        const fs::path folder = file.target.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const fs::path& folder : folders)
        (void)fsys.SyncFolder(folder.u8string());
}

TWriteCheck CheckWritable(const std::string& path) {
    TWriteCheck check;
    const fs::path file = fs::u8path(path);
    std::error_code ec;
    check.readOnlyFile = !fs::is_directory(file, ec) && ReadOnly(file);
    const fs::path folder = fs::absolute(file, ec).parent_path();
    check.protectedFolder = !ec && ReadOnly(folder);
    return check;
}

} // namespace gauntry
