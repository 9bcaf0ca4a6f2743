// SPDX-License-Identifier: GPL-3.0-or-later
#include "BpsPatch.h"

#include "ByteCompare.h"

#include <algorithm>
#include <zlib.h>

namespace gauntry {

namespace {

// An action is one number: its length less one, shifted left by two, with the kind in the low two
// bits. A TargetRead of three bytes is (2 << 2) | 1 = 9.
enum TBpsAction : std::uint64_t { SourceRead = 0, TargetRead = 1 };

// Short same-byte gaps cost more as an action of their own than carried in a TargetRead.
constexpr std::size_t MinSourceRead = 4;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // crc32 takes its length as a uInt, which can be narrower than size_t, so large data is
        // fed in pieces of at most 1 GiB.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

void AppendBpsNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        // Another byte already implies a remainder of at least one, so one is taken off. 300 gives
        // low 44 and remainder 2, which becomes 1: the bytes are 0x2C 0x81.
        --value;
    }
}

std::vector<std::uint8_t> MakeBpsPatch(const std::vector<std::uint8_t>& source,
                                       const std::vector<std::uint8_t>& target) {
    std::vector<std::uint8_t> patch = {'B', 'P', 'S', '1'};
    AppendBpsNumber(patch, source.size());
    AppendBpsNumber(patch, target.size());
    AppendBpsNumber(patch, 0); // no metadata

    const std::size_t common = std::min(source.size(), target.size());
    // The length of the run of same bytes that starts at i (0 past the source's end).
    const auto sameRun = [&](std::size_t i) -> std::size_t {
        if (i >= common)
            return 0;
        return FirstDifference(source.data() + i, target.data() + i, common - i);
    };
    std::size_t i = 0;
    while (i < target.size()) {
        const std::size_t same = sameRun(i);
        // A short run that reaches the target's end is still a SourceRead, as no changed bytes
        // follow that could carry it.
        if (same >= MinSourceRead || (same > 0 && i + same == target.size())) {
            AppendBpsNumber(patch, ((same - 1) << 2) | SourceRead);
            i += same;
            continue;
        }
        // Changed bytes, with same-byte gaps too short to be worth a SourceRead of their own.
        std::size_t end = i + std::max<std::size_t>(same, 1);
        while (end < target.size()) {
            const std::size_t gap = sameRun(end);
            if (gap >= MinSourceRead || (gap > 0 && end + gap == target.size()))
                break;
            // Takes in the short gap, or one changed byte when there is none, so end moves forward
            // on each turn.
            end += std::max<std::size_t>(gap, 1);
        }
        AppendBpsNumber(patch, ((end - i - 1) << 2) | TargetRead);
        patch.insert(patch.end(), target.begin() + static_cast<std::ptrdiff_t>(i),
                     target.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }

    AppendLittleEndian(patch, Crc32(source.data(), source.size()));
    AppendLittleEndian(patch, Crc32(target.data(), target.size()));
    // This checksum covers the two just appended as well, so it has to be computed last.
    AppendLittleEndian(patch, Crc32(patch.data(), patch.size()));
    return patch;
}

} // namespace gauntry
