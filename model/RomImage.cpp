// SPDX-License-Identifier: GPL-3.0-or-later
#include "RomImage.h"

#include <stdexcept>

namespace gauntry {

// Reads and writes single bytes by offset; a read never changes the image's size, a write may.
std::optional<std::uint8_t> TRomImage::ReadByte(std::int32_t offset) const {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size())
        return std::nullopt;
    return bytes_[static_cast<std::size_t>(offset)];
}

void TRomImage::WriteByte(std::int32_t offset, std::uint8_t value) {
    // Must precede the cast: -1 would become the largest size_t, at + 1 would wrap to 0, and the
    // resize would empty the image.
    if (offset < 0)
        throw std::out_of_range("TRomImage::WriteByte: negative offset");
    const auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size())
        bytes_.resize(at + 1, 0);
    bytes_[at] = value;
}

} // namespace gauntry
