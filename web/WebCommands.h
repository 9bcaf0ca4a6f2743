// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What gauntry-cli's export, apply and randomize do, on bytes instead of files, for the web
// page's core: the same documents and bytes, and the same messages with the names given.

#include "core/json/JsonText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

struct TBytesOut {
    TJson json;
    std::vector<std::uint8_t> image; // apply: the edited ROM
    std::vector<std::uint8_t> ips;   // apply: empty where the IPS format cannot hold the edits
    std::vector<std::uint8_t> bps;
};

// The game, the layout's status, the warnings the window shows on opening, and the document
// that `export` writes, as its text.
TJson OpenBytes(std::vector<std::uint8_t> rom, const std::string& name);

// `apply` of the document `edits` over `rom`: the new image, and IPS and BPS patches from the
// ROM to it. Refused as `apply` refuses, with its messages.
TBytesOut ApplyToBytes(std::vector<std::uint8_t> rom, const std::string& romName,
                       std::string_view edits, const std::string& editsName, bool force);

// `randomize --seed SEED --starters RULE --rival-levels PERCENT`: the document and the line
// that names the draw.
TJson RandomizeBytes(std::vector<std::uint8_t> rom, const std::string& name,
                     const std::string& seed, const std::string& rule, const std::string& percent);

} // namespace gauntry
