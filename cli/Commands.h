// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of gauntry-cli, each run to an exit code. They read the files named,
// work through the pure steps (RomDocument, EditDocument, ApplyEdits, the patch writers)
// and write only when every check has passed. Results go to `out`, messages to `err`.

#include "model/FileSystem.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace gauntry::cli {

enum TExitCode : int {
    ExitSuccess = 0,
    ExitFileError = 1,     // a file that cannot be read or written (or is no known game)
    ExitUsageError = 2,    // bad usage, invalid edits, or a draw refused
    ExitUnknownLayout = 3, // apply refused: the image is not laid out like the English game
    ExitSomePictures = 4,  // pictures: some species have none to decode; the others were written
};

struct TApplyOptions {
    std::string rom;
    std::string edits;  // "-": the standard input
    std::string output; // empty: write into rom, unless a patch is asked for
    std::string ips;
    std::string bps;
    bool dryRun = false;
    bool force = false; // write despite an unknown layout or equal starters
};

// randomize's values as typed; CommandLine.cpp has checked each of them.
struct TRandomizeArguments {
    std::string rom;
    std::string seed; // empty: a new seed is drawn
    std::string starters = "three-stage";
    std::string rivalLevels = "0";
    std::string count = "1";
    std::string output;
};

// How many draws one run of randomize makes at most.
inline constexpr int MaxDrawCount = 10000; // each held in memory until all are made

int RunShow(const std::string& rom, std::ostream& out, std::ostream& err);
int RunExport(const std::string& rom, const std::string& output, std::ostream& out,
              std::ostream& err);
// In place, the ROM is replaced only while it still holds what was read (TFileChangedError,
// exit 1, otherwise); `fileSystem` is the one the files are written through.
int RunApply(const TApplyOptions& options, std::ostream& out, std::ostream& err,
             TFileSystem& fileSystem = SystemFileSystem());
int RunRandomize(const TRandomizeArguments& arguments, std::ostream& out, std::ostream& err);
// Writes DIR/001.png to DIR/151.png, creating DIR where needed; nothing else in DIR changes.
int RunPictures(const std::string& rom, const std::string& folder, std::ostream& out,
                std::ostream& err);

} // namespace gauntry::cli
