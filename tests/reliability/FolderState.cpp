// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderState.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace gauntry::reliability {

namespace {

// 67108864 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t LargestRead = 64u << 20;

std::string Digest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    char buffer[1 << 16];
    while (in) {
        // The last read usually comes up short and fails the stream, but gcount() still counts its
        // bytes, so they are hashed before the loop ends. A file of 100000 bytes goes through as
        // 65536 and then 34464.
        in.read(buffer, sizeof buffer);
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the cast, a byte from 0x80 up could be sign-extended and flip the high bits
            // of the hash too.
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string Mode(const fs::file_status& status) {
    char text[8];
    // Octal with leading zeros: rw-r--r-- reads "0644".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.permissions()));
    return text;
}

} // namespace

// The walk goes into subfolders but not through links to folders, and `folder` itself gets no
// entry.
TFolderState Capture(const fs::path& folder) {
    TFolderState state;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        // lexically: relative() would resolve a link and name its target instead
        const std::string name = path.lexically_relative(folder).generic_u8string();
        // Looks at the link itself, so a link whose target is missing is still recorded as a link.
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            state[name] = "link -> " + fs::read_symlink(path).u8string();
        } else if (fs::is_directory(status)) {
            state[name] = "folder " + Mode(status);
        } else if (fs::is_regular_file(status)) {
            // The modification time counts only above the limit: a smaller file rewritten with the
            // same bytes and mode compares as unchanged.
            const std::uintmax_t size = fs::file_size(path);
            const std::string content =
                size <= LargestRead
                    ? Digest(path)
                    : "modified " +
                          std::to_string(fs::last_write_time(path).time_since_epoch().count());
            state[name] = "file " + std::to_string(size) + " " + content + " " + Mode(status);
        } else {
            state[name] = "other";
        }
    }
    return state;
}

// Equal states give an empty string. A renamed file shows as one removed and one created, as
// entries are matched by path alone.
std::string DescribeChanges(const TFolderState& before, const TFolderState& after) {
    std::string text;
    for (const auto& [name, what] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            text += "removed " + name + " (" + what + ")\n";
        else if (now->second != what)
            text += "changed " + name + ": " + what + " -> " + now->second + "\n";
    }
    for (const auto& [name, what] : after)
        if (!before.count(name))
            text += "created " + name + " (" + what + ")\n";
    return text;
}

std::vector<std::string> TemporaryLeftovers(const fs::path& folder) {
    std::vector<std::string> names;
    // Only the folder's own entries are looked at, not those of its subfolders.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().u8string();
        if (name.find(".gauntry-") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

bool IsCleanText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // Tabs and carriage returns are refused too; of the control characters only the line
            // feed passes.
            if ((c < 0x20 && c != '\n') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The shortest form only, no surrogates, nothing past U+10FFFF.
        int length = 0;
        std::uint32_t code = 0;
        // The lead bytes 0xC0 and 0xC1 could only start overlong forms, so they fall through to
        // the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before any byte past it is read.
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 AF decodes to 0x2F, and F4 90 80 80
        // to 0x110000.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // These are valid UTF-8, such as C2 9B for U+009B, so they need a check of their own.
        if (code >= 0x80 && code <= 0x9F) // C1 controls
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace gauntry::reliability
