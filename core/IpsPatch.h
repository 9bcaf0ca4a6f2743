// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// IPS patches: "PATCH", then records of a 3-byte big-endian offset, a 2-byte big-endian size
// and that many bytes, then "EOF". Pure: bytes in, patch or reason out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

struct TPatch {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> error; // when set, there is no patch
};

// Offsets are three bytes wide: nothing at or past 16 MiB can be patched.
inline constexpr std::uint64_t IpsOffsetLimit = 0x1000000;
inline constexpr std::size_t IpsMaxRecordSize = 0xFFFF;
// The three bytes of "EOF": a record starting here would read as the end of the patch.
inline constexpr std::uint32_t IpsEofOffset = 0x454F46;

// A patch that turns `source` into `target`. Each run of changed bytes becomes records of at
// most 0xFFFF bytes; runs closer than a record header are joined. A record that would start at
// 0x454F46 starts one byte earlier. Bytes past the end of `source` are all written, so that the
// patched file grows to `target`'s size. Errors: a change at or past 16 MiB, or a target
// shorter than its source (IPS cannot cut a file short).
TPatch MakeIpsPatch(const std::vector<std::uint8_t>& source,
                    const std::vector<std::uint8_t>& target);

} // namespace gauntry
