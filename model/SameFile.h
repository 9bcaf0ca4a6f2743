// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether two paths name one file, as the file system of their folder sees it: a patch
// written over the ROM or over the edited copy would destroy what it describes.

#include <string>

namespace gauntry {

// True when `a` and `b` are one file, whether or not it exists yet: through symbolic links
// and "..", and in a folder that ignores case (on Windows and macOS, in a case-folding Linux
// folder, on a FAT stick) also when the names differ only in case.
bool SameFile(const std::string& a, const std::string& b);

// Whether two names (UTF-8) differ only in case: as Windows compares file names there, and by
// simple Unicode case folding of the scripts that have case elsewhere.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

} // namespace gauntry
