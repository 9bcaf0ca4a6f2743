// SPDX-License-Identifier: GPL-3.0-or-later
#include "IpsPatch.h"

#include "ByteCompare.h"

#include <algorithm>
#include <cstdio>

namespace gauntry {

namespace {

// A record costs five bytes of header, so unchanged bytes in a gap of up to five are cheaper
// carried along than a new record.
constexpr std::size_t JoinGap = 5;

void PutRecord(std::vector<std::uint8_t>& patch, const std::vector<std::uint8_t>& target,
               std::size_t offset, std::size_t size) {
    patch.push_back(static_cast<std::uint8_t>(offset >> 16));
    patch.push_back(static_cast<std::uint8_t>(offset >> 8));
    patch.push_back(static_cast<std::uint8_t>(offset));
    patch.push_back(static_cast<std::uint8_t>(size >> 8));
    patch.push_back(static_cast<std::uint8_t>(size));
    patch.insert(patch.end(), target.begin() + static_cast<std::ptrdiff_t>(offset),
                 target.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

} // namespace

TPatch MakeIpsPatch(const std::vector<std::uint8_t>& source,
                    const std::vector<std::uint8_t>& target) {
    TPatch result;
    if (target.size() < source.size()) {
        result.error = "an IPS patch cannot make a file shorter";
        return result;
    }
    // The first changed byte at or after p, or target.size(): every byte past the source's end
    // counts as changed.
    const std::size_t common = source.size();
    const auto nextChange = [&](std::size_t p) {
        if (p < common)
            p += FirstDifference(source.data() + p, target.data() + p, common - p);
        return std::min(p, target.size());
    };

    std::vector<std::uint8_t>& patch = result.bytes;
    const char* header = "PATCH";
    patch.assign(header, header + 5);
    for (std::size_t i = nextChange(0); i < target.size(); i = nextChange(i)) {
        // A run of changes, with short unchanged gaps inside it.
        std::size_t end = i + 1;
        for (std::size_t next = nextChange(end); next < target.size() && next <= end + JoinGap;
             next = nextChange(end))
            end = next + 1;
        if (end - 1 >= IpsOffsetLimit) {
            const std::size_t first = nextChange(std::max<std::size_t>(i, IpsOffsetLimit));
            char offset[24];
            std::snprintf(offset, sizeof offset, "0x%llX", static_cast<unsigned long long>(first));
            result.bytes.clear();
            result.error = std::string("the byte at ") + offset +
                           " changes, and an IPS patch cannot reach 16 MiB or beyond";
            return result;
        }
        for (std::size_t start = i; start < end;) {
            if (start == IpsEofOffset)
                --start; // the record header would otherwise read as "EOF"
            const std::size_t size = std::min(end - start, IpsMaxRecordSize);
            PutRecord(patch, target, start, size);
            start += size;
        }
        i = end;
    }
    const char* footer = "EOF";
    patch.insert(patch.end(), footer, footer + 3);
    return result;
}

} // namespace gauntry
