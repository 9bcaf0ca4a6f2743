// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real, small file system for the full-disk tests: a tmpfs mounted on a fresh folder, which
// needs root (or the right to mount). Tests skip when it cannot be made.

#include "fixtures/RomFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace gauntry::reliability {

class TSmallDisk {
public:
    explicit TSmallDisk(std::uint64_t bytes);
    // Unmounts, whatever the test did, before the folder goes.
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& Path() const { return where_; }
    std::filesystem::path operator/(const std::string& name) const { return where_ / name; }

    std::uint64_t FreeBytes() const;
    // Writes a file that takes all but `leave` bytes of the free space (rounded to the
    // file system's blocks), and returns its path; removing it frees the space again.
    std::filesystem::path Fill(const std::string& name, std::uint64_t leave) const;

private:
    fixtures::TTempDir dir_;
    std::filesystem::path where_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace gauntry::reliability
