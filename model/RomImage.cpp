#include "RomImage.h"

#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace gauntry {

TRomError::TRomError(const std::string& action, std::string path, std::string reason)
    : std::runtime_error(action + " \"" + path + "\": " + reason), path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void TRomImage::LoadFromFile(const std::string& path) {
    const char* action = "Cannot open";
    std::error_code ec;
    if (fs::is_directory(fs::u8path(path), ec))
        throw TRomError(action, path, "it is a folder, not a file");
    // A pipe or a device would block the open or never end the read.
    const auto status = fs::status(fs::u8path(path), ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        throw TRomError(action, path, "it is not a regular file");

    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, TFileCloser> file(_wfopen(fs::u8path(path).c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file)
        throw TRomError(action, path, SystemReason(errno));

    // Read straight into the image, asking for one byte more than the file's size so that the
    // first read already meets the end; then on in chunks, since the size asked for beforehand
    // is only a guess: the file may change underneath, and special files report none at all.
    constexpr std::size_t chunk = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    try {
        const auto size = fs::file_size(fs::u8path(path), ec);
        std::size_t have = 0;
        std::size_t want = ec ? chunk : static_cast<std::size_t>(size) + 1;
        for (;;) {
            bytes.resize(have + want);
            const std::size_t got = std::fread(bytes.data() + have, 1, want, file.get());
            have += got;
            if (got < want) {
                if (std::ferror(file.get()))
                    throw TRomError(action, path, SystemReason(errno ? errno : EIO));
                break;
            }
            want = chunk;
        }
        bytes.resize(have);
    } catch (const std::bad_alloc&) {
        throw TRomError(action, path, "there is not enough memory to hold the file");
    } catch (const std::length_error&) {
        throw TRomError(action, path, "the file is too large");
    }
    bytes_ = std::move(bytes);
}

std::optional<std::uint8_t> TRomImage::ReadByte(std::int32_t offset) const {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size())
        return std::nullopt;
    return bytes_[static_cast<std::size_t>(offset)];
}

void TRomImage::WriteByte(std::int32_t offset, std::uint8_t value) {
    if (offset < 0)
        throw std::out_of_range("TRomImage::WriteByte: negative offset");
    const auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size())
        bytes_.resize(at + 1, 0);
    bytes_[at] = value;
}

void TRomImage::SaveToFile(const std::string& path) const { SaveToFile(path, SystemFileSystem()); }

} // namespace gauntry
