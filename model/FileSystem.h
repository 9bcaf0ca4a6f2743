// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few system calls a safe save makes, behind one seam so that tests can make each of
// them fail. Every call answers like its POSIX namesake: -1 (or a short count) with errno set,
// on Windows too, where the system's own codes are turned into errno values.

#include <cstddef>
#include <string>

namespace gauntry {

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    // Creates and opens a new, uniquely named file in the folder of `beside`, readable and
    // writable by the owner only (on Windows: hidden); sets tempPath to its path.
    virtual int CreateTemp(const std::string& beside, std::string& tempPath);
    virtual long Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // Replaces `to` with `from`. On Windows `to` keeps its attributes (hidden, system,
    // archive), and the call returns only once the rename is on the disk.
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Makes a rename in the folder durable.
    virtual int SyncFolder(const std::string& folder);
    // Opens an existing file for reading, as the check before a replace reads its target.
    virtual int OpenRead(const std::string& path);
    virtual long Read(int fd, void* data, std::size_t size);
};

// The real file system.
TFileSystem& SystemFileSystem();

#ifndef _WIN32
// A write past the process's file size limit (ulimit -f, RLIMIT_FSIZE) then fails with EFBIG
// and a save takes its error path, removing its temporary file, where SIGXFSZ would otherwise
// kill the program halfway through and leave the file behind. Each program calls it first.
// Windows has no such limit and no such signal.
void IgnoreFileSizeLimitSignal();
#endif

// The file that `path` leads to once every symbolic link on the way is followed (on Windows
// every junction too), as an absolute path; the end of the path that does not exist yet is
// kept as given. The path as given when it cannot be resolved.
std::string ResolveLinkTarget(const std::string& path);

// For people: why a call above failed, from the errno it set. On Windows a replace refused
// because another program holds the file open says so.
std::string DescribeSystemError(int error);

} // namespace gauntry
