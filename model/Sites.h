// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The building blocks of the offset tables. A site is an editable byte; the byte the English
// game holds next to it (the instruction or table entry that uses it) frames it, and an
// image whose framing bytes differ is not laid out as the tables say.

#include <cstdint>

namespace gauntry {

struct TSite {
    std::int32_t offset;
    std::uint8_t before; // the byte the English game holds just before the site
};

// A byte the English game holds that no writer changes.
struct TFrame {
    std::int32_t offset;
    std::uint8_t expected;
};

} // namespace gauntry
