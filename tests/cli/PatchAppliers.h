#pragma once

// IPS and BPS appliers written from the formats' descriptions, independently of the tool's
// writers, so that a patch is proved by applying it, not by comparing it with itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauntry::clitest {

using TBytes = std::vector<std::uint8_t>;

// The patched file, or nothing when the patch is malformed; `problem` says why.
std::optional<TBytes> ApplyIps(const TBytes& source, const TBytes& patch, std::string& problem);

// Also checks the three CRC-32s (source, target, patch).
std::optional<TBytes> ApplyBps(const TBytes& source, const TBytes& patch, std::string& problem);

struct TIpsRecord {
    std::uint32_t offset;
    std::uint32_t size;
};
// The records of a well-formed IPS patch, in order.
std::vector<TIpsRecord> IpsRecords(const TBytes& patch);

// Bit by bit, the reflected polynomial 0xEDB88320: no table, no zlib.
std::uint32_t SlowCrc32(const TBytes& data, std::size_t size);

} // namespace gauntry::clitest
