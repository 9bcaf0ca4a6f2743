// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole files in and out, for the ROM image, the edits, the patches and the exports alike.
// A save never leaves a file emptied or cut short: each file goes to a temporary file beside
// it, is synced, and only then renamed over its target, so a failure leaves every target as
// it was. Every system call goes through the TFileSystem seam, so tests can fail each one.

#include "FileSystem.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gauntry {

// The one error type that leaves the model: a file that could not be read or written.
// what() names the file and gives the system's reason.
class TRomError : public std::runtime_error {
public:
    TRomError(const std::string& action, std::string path, std::string reason);
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// A save refused because its target no longer held what it held when it was read: another
// program changed, replaced, removed or renamed it meanwhile. Nothing was written.
class TFileChangedError : public TRomError {
public:
    using TRomError::TRomError;
};

// How much a read may take, and what the file would have to be to be larger, for the message:
// "it is 6.0 GiB (6442450944 bytes), larger than any Game Boy ROM (at most 8 MiB)".
struct TReadLimit {
    std::uint64_t bytes;
    const char* larger; // "any Game Boy ROM"
};

// Why a file is refused for its size: "it is 6.0 GiB (6442450944 bytes), larger than any Game
// Boy ROM (at most 8 MiB)", or without the size where it is not known.
std::string TooLargeReason(std::optional<std::uint64_t> size, const TReadLimit& limit);

// The whole file, refused as soon as it is known to be larger than the limit: a regular file
// by its size before any read, any other by reading at most one byte past the limit (so a file
// that grows while it is read is refused too). Refuses folders, pipes and devices, which would
// block or never end.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const TReadLimit& limit);

// What a file holds, against what it held when it was read.
enum class TOnDisk { Same, Differs, Missing };

// Compares the file with `expected`, reading it in chunks and stopping at the first
// difference. Throws TRomError when it exists but cannot be read.
TOnDisk CompareWithFile(const std::string& path, const std::vector<std::uint8_t>& expected,
                        TFileSystem& fs = SystemFileSystem());

// Writes the bytes over the file (or creates it). The file keeps its permissions; a symbolic
// link keeps pointing at its target, which is the file rewritten.
void SaveWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   TFileSystem& fs = SystemFileSystem());
// The same, but only over a file that still holds exactly `expected`, the content it had when
// it was read; otherwise TFileChangedError.
void SaveWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   const std::vector<std::uint8_t>& expected, TFileSystem& fs = SystemFileSystem());

struct TFileToSave {
    std::string path;
    const std::vector<std::uint8_t>* bytes;
    // When set, the file is replaced only while it holds exactly these bytes: the content it
    // had when it was read, so that a change another program made since is never lost.
    const std::vector<std::uint8_t>* expected = nullptr;
};

// Writes several files as one: every file is written and synced, and every expected content
// compared, before the first rename, so a failure up to there leaves every target as it was,
// created or not. A rename that fails after others succeeded says which files were already
// replaced. A target that no longer holds its expected content throws TFileChangedError.
void SaveFiles(const std::vector<TFileToSave>& files, TFileSystem& fs = SystemFileSystem());

// Why a path could not be saved over, as far as can be told before trying.
struct TWriteCheck {
    bool readOnlyFile = false;    // the file exists and no one, or not we, may write it
    bool protectedFolder = false; // its folder exists and we may not make files in it
};
TWriteCheck CheckWritable(const std::string& path);

} // namespace gauntry
