// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// gauntry-cli from its arguments to its exit code: parses them (UTF-8, the program's name
// first) and runs the command they name. Apart from CommandLine.h, so that the program's entry
// point compiles without CLI11.

#include <string>
#include <vector>

namespace gauntry::cli {

int RunCommandLine(const std::vector<std::string>& arguments);

} // namespace gauntry::cli
