// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real gauntry-cli binary, run plainly or held under ptrace so that a test can act while
// it runs (between its reading the ROM and its writing it back).

#include "cli/CliRunner.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gauntry::reliability {

// A run of the tool: its exit code (128 + the signal when one killed it) and what it said.
using TCliResult = clitest::TRun;
using clitest::RunCli;

// Runs gauntry-cli with `args` under ptrace, holds it where it is about to open `path` for
// the first time, runs `act`, and lets it go on. Apply opens its edits only once it has read
// the whole ROM, so `act` then happens between its reading the ROM and its writing it.
// Returns false, with the reason in `why`, where the system does not let a test trace.
bool RunCliHeldAtOpen(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const std::string& path, const std::function<void()>& act, TCliResult& result,
                      std::string& why);

} // namespace gauntry::reliability
