// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game data model: a ROM file held whole in memory (TRomImage), the game it is
// (DetectVersion), the species catalogue, and the constant tables that say at which
// file offset each editable byte lives. Readers turn bytes at those sites into plain
// records; writers put records back byte by byte. Only Load and Save touch the disk.

#include "SafeFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

// The largest Game Boy cartridge holds 8 MiB: no file larger can be a ROM of these games.
inline constexpr TReadLimit RomReadLimit{8 * 1024 * 1024, "any Game Boy ROM"};

class TRomImage {
public:
    TRomImage() = default;
    explicit TRomImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Replaces the content with the whole file. On failure the image is as it was; a file
    // larger than RomReadLimit fails before it is read.
    void LoadFromFile(const std::string& path) { bytes_ = ReadWholeFile(path, RomReadLimit); }

    // Writes the whole image over the file without ever leaving it emptied or cut short:
    // a temporary file beside it, synced, then renamed over it. A symbolic link keeps
    // pointing at its target, which is the file rewritten; the file keeps its permissions.
    void SaveToFile(const std::string& path, TFileSystem& fs = SystemFileSystem()) const {
        SaveWholeFile(path, bytes_, fs);
    }

    // Nothing at or past the end.
    std::optional<std::uint8_t> ReadByte(std::int32_t offset) const;
    // At or past the end the image grows so that the offset is its last byte; the gap is zero.
    void WriteByte(std::int32_t offset, std::uint8_t value);

    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace gauntry
