// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a folder holds, entry by entry, so that the moments before and after a command can be
// compared and any file written, created, removed or turned into something else be named.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gauntry::reliability {

// Relative path -> what is there: "file <size> <digest> <mode>", "folder <mode>",
// "link -> <target>" or "other". Files beyond 64 MiB are known by size and modification
// time only, so that a huge sparse test file is not read.
using TFolderState = std::map<std::string, std::string>;

TFolderState Capture(const std::filesystem::path& folder);

// The entries that differ between two states, one line each, for a failure message.
std::string DescribeChanges(const TFolderState& before, const TFolderState& after);

// Files that the safe save leaves only when it fails to clean up: ".<name>.gauntry-XXXXXX".
std::vector<std::string> TemporaryLeftovers(const std::filesystem::path& folder);

// Whether text is what a terminal can show as it is: valid UTF-8, no control characters but
// line ends.
bool IsCleanText(const std::string& text);

} // namespace gauntry::reliability
