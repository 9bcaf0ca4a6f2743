#include "FileSystem.h"
#include "RomImage.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gauntry {

namespace {

std::string SystemReason(int error) { return DescribeSystemError(error); }

// The file to rewrite: where a symbolic link leads, so that the link stays a link.
fs::path ResolveTarget(const std::string& path) { return fs::u8path(ResolveLinkTarget(path)); }

#ifndef _WIN32
// Gives the new file the old one's permissions (and owner, where we may), or the
// ordinary permissions of a new file when there was none.
void CopyPermissions(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        (void)::fchmod(fd, old.st_mode & 07777);
        (void)::fchown(fd, old.st_uid, old.st_gid);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
}

#endif

} // namespace

void TRomImage::SaveToFile(const std::string& path, TFileSystem& fsys) const {
    const char* action = "Cannot save";
    if (path.empty())
        throw TRomError(action, path, "no file name was given");
    const fs::path target = ResolveTarget(path);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw TRomError(action, path, "it is a folder, not a file");

    // The rename would replace a file that the user or the system keeps from being written,
    // so ask first as an in-place write would have.
    const auto status = fs::status(target, ec);
    if (!ec && fs::exists(status)) {
        constexpr auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & writeBits) == fs::perms::none)
            throw TRomError(action, path, "the file is read-only");
#ifndef _WIN32
        if (::access(target.c_str(), W_OK) != 0)
            throw TRomError(action, path, SystemReason(errno));
#endif
    }

    std::string temp;
    const int fd = fsys.CreateTemp(target.u8string(), temp);
    if (fd < 0)
        throw TRomError(action, path, "cannot create a temporary file beside it: " + SystemReason(errno));

    bool open = true;
    auto fail = [&](const std::string& what) {
        const int error = errno ? errno : EIO;
        if (open)
            fsys.Close(fd);
        fsys.Remove(temp);
        throw TRomError(action, path, what + SystemReason(error));
    };

#ifndef _WIN32
    CopyPermissions(fd, target);
#endif
    const std::uint8_t* data = bytes_.data();
    std::size_t left = bytes_.size();
    while (left > 0) {
        errno = 0;
        const long written = fsys.Write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            fail("cannot write the new content: ");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    errno = 0;
    if (fsys.Sync(fd) != 0)
        fail("cannot flush the new content to disk: ");
    errno = 0;
    open = false;
    if (fsys.Close(fd) != 0)
        fail("cannot finish writing the new content: ");
    errno = 0;
    if (fsys.Rename(temp, target.u8string()) != 0)
        fail("cannot replace the file with the new content: ");
    // Makes the rename itself durable; a failure here cannot undo the save, so it is not reported.
    (void)fsys.SyncFolder(target.parent_path().u8string());
}

} // namespace gauntry
