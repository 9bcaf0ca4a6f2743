// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <random>
#else
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gauntry {

namespace {

std::string TempTemplate(const std::string& beside) {
    const fs::path target = fs::u8path(beside);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // Only the start of the name is kept, cut at a whole UTF-8 character: the temporary name
    // must fit the folder's limit on name length even when the original's name nearly fills it.
    std::string name = target.filename().u8string();
    constexpr std::size_t kept = 32;
    if (name.size() > kept) {
        std::size_t cut = kept;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // A dot name keeps the leftover of a crash out of sight; the suffix says whose it is.
    return (folder / ("." + name + ".gauntry-")).u8string();
}

} // namespace

#ifdef _WIN32

namespace {

// The errno value of a Win32 error, so that messages read the same on every platform and
// under every compiler (MSVC's std::filesystem reports Win32 codes, not errno values).
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

int Failed(DWORD error = GetLastError()) {
    errno = ErrnoOf(error);
    return -1;
}

std::wstring Wide(const std::string& utf8) {
    return fs::u8path(utf8).wstring();
}

} // namespace

int TFileSystem::CreateTemp(const std::string& beside, std::string& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempTemplate(beside) + std::to_string(random() % 1000000);
        // Hidden as well as dot-named: Explorer shows dot names.
        const HANDLE file = CreateFileW(Wide(tempPath).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return Failed(error);
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        if (fd < 0) {
            CloseHandle(file);
            DeleteFileW(Wide(tempPath).c_str());
            errno = EMFILE;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

long TFileSystem::Write(int fd, const void* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size));
}
int TFileSystem::Sync(int fd) {
    return _commit(fd);
}
int TFileSystem::Close(int fd) {
    return _close(fd);
}

int TFileSystem::Rename(const std::string& from, const std::string& to) {
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
    // The new content takes the attributes of the file it replaces, so that a hidden ROM stays
    // hidden, or those of any new file: never the temporary file's hidden mark.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = GetFileAttributesW(target.c_str());
    const DWORD attributes = old == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_ARCHIVE : old & kept;
    if (!SetFileAttributesW(source.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
        return Failed();
    // Not ReplaceFileW: some of its failures leave the file under no name at all.
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // The file is neither read-only nor a folder (the save checked), so a refusal is most
    // likely another program holding it open.
    const DWORD error = GetLastError();
    return Failed(error == ERROR_ACCESS_DENIED ? ERROR_SHARING_VIOLATION : error);
}

int TFileSystem::Remove(const std::string& path) {
    return DeleteFileW(Wide(path).c_str()) ? 0 : Failed();
}

// Rename writes through, so the rename is on the disk when it returns; Windows has no call
// that flushes a folder.
int TFileSystem::SyncFolder(const std::string&) {
    return 0;
}

int TFileSystem::OpenRead(const std::string& path) {
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
}
long TFileSystem::Read(int fd, void* data, std::size_t size) {
    return _read(fd, data, static_cast<unsigned>(size));
}

namespace {

// The final path of an existing file or folder, through every link and junction; false when
// it does not exist. The \\?\ form is kept only where the plain one would be too long.
bool FinalPath(const std::wstring& path, std::wstring& result, DWORD& error) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < buffer.size())
            break;
        buffer.resize(length + 1);
    }
    error = GetLastError();
    CloseHandle(handle);
    if (length == 0)
        return false;
    result.assign(buffer.data(), length);
    const std::wstring local = L"\\\\?\\";
    const std::wstring unc = L"\\\\?\\UNC\\";
    if (result.compare(0, unc.size(), unc) == 0 && result.size() - unc.size() + 2 < MAX_PATH)
        result = L"\\\\" + result.substr(unc.size());
    else if (result.compare(0, local.size(), local) == 0 && result.size() - local.size() < MAX_PATH)
        result = result.substr(local.size());
    return true;
}

} // namespace

// MinGW's weakly_canonical does not follow reparse points; the system resolves the path here,
// as it does when the file is opened.
std::string ResolveLinkTarget(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::u8path(path), ec).lexically_normal();
    if (ec)
        return path;
    // The longest part that exists is resolved; the names after it are kept as given.
    fs::path existing = absolute;
    std::vector<fs::path> rest;
    for (;;) {
        std::wstring final;
        DWORD error = 0;
        if (FinalPath(existing.wstring(), final, error)) {
            fs::path resolved = final;
            for (auto name = rest.rbegin(); name != rest.rend(); ++name)
                resolved /= *name;
            return resolved.u8string();
        }
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) ||
            !existing.has_relative_path())
            return path;
        if (!existing.filename().empty())
            rest.push_back(existing.filename());
        existing = existing.parent_path();
    }
}

#else

int TFileSystem::CreateTemp(const std::string& beside, std::string& tempPath) {
    std::string name = TempTemplate(beside) + "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0)
        tempPath = name;
    return fd;
}

long TFileSystem::Write(int fd, const void* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}
int TFileSystem::Sync(int fd) {
    return ::fsync(fd);
}
int TFileSystem::Close(int fd) {
    return ::close(fd);
}

int TFileSystem::SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return -1;
    const int result = ::fsync(dir);
    ::close(dir);
    return result;
}

int TFileSystem::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int TFileSystem::Remove(const std::string& path) {
    return std::remove(path.c_str());
}

int TFileSystem::OpenRead(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
long TFileSystem::Read(int fd, void* data, std::size_t size) {
    return static_cast<long>(::read(fd, data, size));
}

std::string ResolveLinkTarget(const std::string& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::u8path(path), ec);
    return ec ? path : resolved.u8string();
}

void IgnoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

std::string DescribeSystemError(int error) {
#ifdef _WIN32
    if (error == EBUSY)
        return "Permission denied: another program may have the file open";
#endif
    return std::generic_category().message(error);
}

TFileSystem& SystemFileSystem() {
    static TFileSystem system;
    return system;
}

} // namespace gauntry
