#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#else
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

int TFileSystem::CreateTemp(const std::string& beside, std::string& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempTemplate(beside) + std::to_string(random() % 1000000);
        const int fd = _wopen(fs::u8path(tempPath).c_str(),
                              _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

long TFileSystem::Write(int fd, const void* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size));
}
int TFileSystem::Sync(int fd) { return _commit(fd); }
int TFileSystem::Close(int fd) { return _close(fd); }
// Windows makes a replacing rename durable with the file itself.
int TFileSystem::SyncFolder(const std::string&) { return 0; }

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
int TFileSystem::Sync(int fd) { return ::fsync(fd); }
int TFileSystem::Close(int fd) { return ::close(fd); }

int TFileSystem::SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return -1;
    const int result = ::fsync(dir);
    ::close(dir);
    return result;
}

#endif

int TFileSystem::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(fs::u8path(from), fs::u8path(to), ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    return 0;
}

int TFileSystem::Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(fs::u8path(path), ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    return 0;
}

TFileSystem& SystemFileSystem() {
    static TFileSystem system;
    return system;
}

} // namespace gauntry
