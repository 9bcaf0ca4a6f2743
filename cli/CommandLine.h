// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// gauntry-cli's command line as CLI11 describes it: the one description from which the tool
// reads its arguments and the build writes the manual page and the bash completion
// (cli/docs), so that the three cannot disagree.

#include "Commands.h"

#include <CLI/CLI.hpp>

#include <string>

namespace gauntry::cli {

// The parsed values land in the members below the subcommand that takes them.
class TCommandLine {
public:
    TCommandLine();
    TCommandLine(const TCommandLine&) = delete;
    TCommandLine& operator=(const TCommandLine&) = delete;

    CLI::App app;

    CLI::App* show = nullptr;
    std::string showRom;

    CLI::App* exportCommand = nullptr;
    std::string exportRom;
    std::string exportOutput;

    CLI::App* applyCommand = nullptr;
    TApplyOptions apply;

    CLI::App* pictures = nullptr;
    std::string picturesRom;
    std::string picturesFolder;

    CLI::App* randomizeCommand = nullptr;
    TRandomizeArguments randomize;

private:
    void AddRandomize();
};

} // namespace gauntry::cli
