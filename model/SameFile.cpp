// SPDX-License-Identifier: GPL-3.0-or-later
#include "SameFile.h"

#include "FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif
#ifdef __APPLE__
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gauntry {

namespace {

// What every name of one file shares.
struct TIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const TIdentity& other) const {
        return device == other.device && file == other.file;
    }
};

#ifdef _WIN32

std::optional<TIdentity> IdentityOf(const fs::path& path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return TIdentity{info.dwVolumeSerialNumber,
                     std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// A folder is case-sensitive on Windows only where it has been made so (fsutil).
bool SystemIgnoresCase(const fs::path& folder) {
    constexpr ULONG caseSensitiveDir = 0x1; // FILE_CS_FLAG_CASE_SENSITIVE_DIR
    const HANDLE handle =
        CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    FILE_CASE_SENSITIVE_INFO info{};
    const bool known =
        GetFileInformationByHandleEx(handle, FileCaseSensitiveInfo, &info, sizeof info);
    CloseHandle(handle);
    return !known || (info.Flags & caseSensitiveDir) == 0;
}

#else

std::optional<TIdentity> IdentityOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return TIdentity{static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino)};
}

bool SystemIgnoresCase([[maybe_unused]] const fs::path& folder) {
#if defined(__APPLE__)
    return ::pathconf(folder.c_str(), _PC_CASE_SENSITIVE) == 0;
#elif defined(__linux__)
    // A case-folding folder of ext4, f2fs or tmpfs, or a FAT or exFAT file system.
    constexpr long fatMagic = 0x4d44;
    constexpr long exfatMagic = 0x2011BAB0;
    constexpr int caseFoldFlag = 0x40000000; // FS_CASEFOLD_FL
    struct statfs system {};
    if (::statfs(folder.c_str(), &system) == 0 && (static_cast<long>(system.f_type) == fatMagic ||
                                                   static_cast<long>(system.f_type) == exfatMagic))
        return true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & caseFoldFlag) != 0;
#else
    return false;
#endif
}

#endif

// Whether the folder takes names that differ only in case for one name. The folder is asked
// first: an entry with letters in its name is looked up with their case swapped. An empty
// folder is answered by what the system says of it.
bool FolderIgnoresCase(const fs::path& folder) {
    std::error_code ec;
    int asked = 0;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end && asked < 8;
         entry.increment(ec)) {
        std::string swapped = entry->path().filename().u8string();
        bool letters = false;
        for (char& c : swapped) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            else
                continue;
            letters = true;
        }
        if (!letters)
            continue;
        ++asked;
        const auto identity = IdentityOf(entry->path());
        if (!identity)
            continue;
        const auto other = IdentityOf(folder / fs::u8path(swapped));
        return other && *other == *identity;
    }
    return SystemIgnoresCase(folder);
}

// A path as its longest existing part, resolved through links, and the names after it.
struct TSplitPath {
    fs::path existing;
    std::vector<std::string> missing;
};

TSplitPath Split(const std::string& path) {
    std::error_code ec;
    fs::path resolved = fs::absolute(fs::u8path(ResolveLinkTarget(path)), ec).lexically_normal();
    if (resolved.filename().empty() && resolved.has_relative_path())
        resolved = resolved.parent_path(); // "folder/" names the folder
    TSplitPath split{resolved, {}};
    while (!fs::exists(split.existing, ec) && split.existing.has_relative_path()) {
        split.missing.insert(split.missing.begin(), split.existing.filename().u8string());
        split.existing = split.existing.parent_path();
    }
    return split;
}

#ifndef _WIN32

// The next code point of UTF-8 text; a byte that starts no character stands for itself,
// moved out of the way of real characters.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length > 1 && at + length <= text.size()) {
        char32_t c = lead & (0xFF >> (length + 1));
        bool whole = true;
        for (std::size_t k = 1; k < length; ++k) {
            whole = whole && (byte(at + k) & 0xC0) == 0x80;
            c = c << 6 | (byte(at + k) & 0x3F);
        }
        if (whole) {
            at += length;
            return c;
        }
    }
    ++at;
    return length == 1 ? lead : 0x110000 + lead;
}

// Simple case folding (capital to small) of Latin, Greek, Cyrillic, Armenian and the
// full-width Latin letters.
char32_t Folded(char32_t c) {
    const auto pairFrom = [c](char32_t first, char32_t last) {
        return c >= first && c <= last && (c - first) % 2 == 0;
    };
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (pairFrom(0x100, 0x12F) || pairFrom(0x132, 0x137) || pairFrom(0x139, 0x148) ||
        pairFrom(0x14A, 0x177) || pairFrom(0x179, 0x17E))
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    if (c == 0x17F)
        return 's';
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c == 0x3C2)
        return 0x3C3;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (pairFrom(0x460, 0x480) || pairFrom(0x48A, 0x4BE) || pairFrom(0x4D0, 0x52E))
        return c + 1;
    if (c == 0x4C0)
        return 0x4CF;
    if (pairFrom(0x4C1, 0x4CD))
        return c + 1;
    if (c >= 0x531 && c <= 0x556)
        return c + 48;
    if (pairFrom(0x1E00, 0x1E94) || pairFrom(0x1EA0, 0x1EFE))
        return c + 1;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 32;
    return c;
}

#endif

} // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
#ifdef _WIN32
    // The comparison the file system makes: code unit by code unit through its upcase table.
    const std::wstring wa = fs::u8path(a).wstring();
    const std::wstring wb = fs::u8path(b).wstring();
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
#else
    std::size_t i = 0;
    std::size_t k = 0;
    while (i < a.size() && k < b.size())
        if (Folded(NextCodePoint(a, i)) != Folded(NextCodePoint(b, k)))
            return false;
    return i == a.size() && k == b.size();
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
    const TSplitPath first = Split(a);
    const TSplitPath second = Split(b);
    if (first.missing.size() != second.missing.size())
        return false;
    const auto one = IdentityOf(first.existing);
    const auto other = IdentityOf(second.existing);
    if (one && other ? !(*one == *other) : first.existing != second.existing)
        return false;
    if (first.missing.empty())
        return true;
    // Folders not there yet will be made in the existing one and fold case as it does.
    const bool ignoresCase = FolderIgnoresCase(first.existing);
    for (std::size_t i = 0; i < first.missing.size(); ++i)
        if (first.missing[i] != second.missing[i] &&
            !(ignoresCase && SameNameIgnoringCase(first.missing[i], second.missing[i])))
            return false;
    return true;
}

} // namespace gauntry
