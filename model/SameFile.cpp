#include "SameFile.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace gauntry {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path pa = fs::u8path(a);
    const fs::path pb = fs::u8path(b);
    if (fs::exists(pa, ec) && fs::exists(pb, ec)) {
        const bool same = fs::equivalent(pa, pb, ec);
        if (!ec)
            return same;
    }
    const auto canonical = [](const fs::path& path) {
        std::error_code error;
        fs::path result = fs::weakly_canonical(path, error);
        return error ? fs::absolute(path, error).lexically_normal() : result;
    };
    return canonical(pa) == canonical(pb);
}

} // namespace gauntry
