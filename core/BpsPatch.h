// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// BPS patches: "BPS1", the source size, the target size and the metadata size (0) as BPS
// numbers, the actions, then the CRC-32s of source, target and the patch itself, each four
// bytes little-endian. Pure: bytes in, patch out.

#include <cstdint>
#include <vector>

namespace gauntry {

// Appends a number in the BPS encoding: seven bits a byte, low bits first, the last byte
// marked by its top bit, each continuation counting one less so that every number has one
// spelling.
void AppendBpsNumber(std::vector<std::uint8_t>& out, std::uint64_t value);

// A patch that turns `source` into `target`, of any sizes. Bytes that are the same at the
// same offset are a SourceRead; every other run is a TargetRead carrying its bytes.
std::vector<std::uint8_t> MakeBpsPatch(const std::vector<std::uint8_t>& source,
                                       const std::vector<std::uint8_t>& target);

} // namespace gauntry
