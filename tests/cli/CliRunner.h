// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the real gauntry-cli binary and collects what it said, for the tests of the
// command-line tool.

#include <filesystem>
#include <string>
#include <vector>

namespace gauntry::clitest {

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs gauntry-cli with `args`, its standard output and error caught in files under
// `scratch` (a folder that must exist). With `unwritableStdout`, standard output is a file
// opened for reading only, so that every write to it fails. Standard input is the file
// `input`, or empty.
TRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
            bool unwritableStdout = false, const std::filesystem::path& input = {});

#ifndef _WIN32
// Runs any program (a path, or a name looked up in PATH) as RunCli runs gauntry-cli.
TRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch);
#endif

std::string ReadText(const std::filesystem::path& path);

// Every entry under a folder, as paths relative to it, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

} // namespace gauntry::clitest
