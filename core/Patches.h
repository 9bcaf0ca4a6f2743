// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A patch of the edits: the difference from the image as it was opened (or last saved) to
// the edited one, in the format its file name asks for.

#include "BpsPatch.h"
#include "IpsPatch.h"

#include <optional>
#include <string>

namespace gauntry {

enum class TPatchFormat { Ips, Bps };

// By the name's extension, ".ips" or ".bps" in any case; nothing for any other name.
std::optional<TPatchFormat> PatchFormatOf(const std::string& path);

TPatch MakePatch(TPatchFormat format, const std::vector<std::uint8_t>& original,
                 const std::vector<std::uint8_t>& edited);

} // namespace gauntry
