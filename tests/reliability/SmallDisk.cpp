// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

namespace fs = std::filesystem;

namespace gauntry::reliability {

// `where_` is built from `dir_`, so `dir_` must stay declared before it in the class.
TSmallDisk::TSmallDisk(std::uint64_t bytes) : where_(dir_ / "disk") {
    fs::create_directory(where_);
#ifdef __linux__
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_)
        why_ = std::string("mount: ") + std::strerror(errno);
#else
    (void)bytes;
    why_ = "tmpfs needs Linux";
#endif
}

TSmallDisk::~TSmallDisk() {
#ifdef __linux__
    if (mounted_)
        ::umount2(where_.c_str(), MNT_DETACH);
#endif
}

std::uint64_t TSmallDisk::FreeBytes() const {
#ifdef __linux__
    struct statvfs info {};
    if (::statvfs(where_.c_str(), &info) != 0)
        throw std::runtime_error("statvfs failed");
    // f_bavail counts units of f_frsize bytes: 256 units of 4096 are 1048576 bytes.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
#else
    return 0;
#endif
}

fs::path TSmallDisk::Fill(const std::string& name, std::uint64_t leave) const {
    const std::uint64_t free = FreeBytes();
    // The sizes are unsigned, so without this check the subtraction below would wrap to a huge
    // number.
    if (free < leave)
        throw std::runtime_error("the small disk has less room than asked to leave");
    const fs::path path = where_ / name;
    // Real bytes are written because a hole in a sparse file would take no space.
    fixtures::WriteFile(path, std::vector<std::uint8_t>(free - leave, 0xA5));
    return path;
}

} // namespace gauntry::reliability
