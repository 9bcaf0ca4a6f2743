// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// gauntry-cli's manual page and bash completion, written from its CLI11 description: every
// command, argument and option they name comes from the App that parses the command line.

#include <CLI/CLI.hpp>

#include <string>

namespace gauntry::cli::docs {

struct TPageHeading {
    std::string date;   // of the release, YYYY-MM-DD
    std::string source; // the product and its version, e.g. "Gauntry! 1.1.0.0"
    std::string homepage;
    std::string copyright; // the maker's notice, e.g. "Copyright 2026 Tarnmoor Tools"
};

// The page in man(7) roff, in UTF-8 as man-db reads it.
std::string ManPage(const CLI::App& app, const TPageHeading& heading);

// A bash-completion script: the commands, each command's options, and file names where an
// option or argument takes a file.
std::string BashCompletion(const CLI::App& app);

} // namespace gauntry::cli::docs
