// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a manual page's roff source the way a reader sees the page, for the tests that
// compare a page with the options a program takes.

#include <map>
#include <set>
#include <string>

namespace gauntry::clitest {

// The page cut at its .SH and .SS headings: "OPTIONS", "COMMANDS/apply" -> that stretch.
std::map<std::string, std::string> ManSections(const std::string& page);

// The lines that label the entries (.TP) of a stretch of roff.
std::string EntryLabels(const std::string& roff);

// The options ("-o", "--output") that a stretch of roff or plain text names, read as man
// prints them: fonts dropped, escaped minus signs as hyphens.
std::set<std::string> OptionsNamedIn(const std::string& text);

} // namespace gauntry::clitest
