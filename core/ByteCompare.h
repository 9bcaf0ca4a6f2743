// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gauntry {

// The first index below `size` at which a and b differ, or `size`. Edits touch a few hundred
// bytes of a megabyte, so equal stretches are skipped with memcmp, which the C library
// vectorises: in pages, then in cache lines, then byte by byte.
inline std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::size_t i = 0;
    for (const std::size_t block : {std::size_t{4096}, std::size_t{64}})
        while (i + block <= size && std::memcmp(a + i, b + i, block) == 0)
            i += block;
    while (i < size && a[i] == b[i])
        ++i;
    return i;
}

} // namespace gauntry
