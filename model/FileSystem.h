#pragma once

// The few system calls a safe save makes, behind one seam so that tests can make each of
// them fail. Every call answers like its POSIX namesake: -1 (or a short count) with errno set.

#include <cstddef>
#include <string>

namespace gauntry {

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    // Creates and opens a new, uniquely named file in the folder of `beside`, readable and
    // writable by the owner only; sets tempPath to its path.
    virtual int CreateTemp(const std::string& beside, std::string& tempPath);
    virtual long Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Makes a rename in the folder durable.
    virtual int SyncFolder(const std::string& folder);
};

// The real file system.
TFileSystem& SystemFileSystem();

} // namespace gauntry
