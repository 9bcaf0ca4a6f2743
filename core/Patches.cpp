// SPDX-License-Identifier: GPL-3.0-or-later
#include "Patches.h"

namespace gauntry {

// Picks a patch format from the last four characters of a file name, then builds the patch with
// that format's maker.
std::optional<TPatchFormat> PatchFormatOf(const std::string& path) {
    if (path.size() < 4)
        return std::nullopt;
    std::string extension = path.substr(path.size() - 4);
    // Only A to Z are folded, so the result does not depend on the locale: ".IPS" becomes ".ips".
    for (char& c : extension)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (extension == ".ips")
        return TPatchFormat::Ips;
    if (extension == ".bps")
        return TPatchFormat::Bps;
    return std::nullopt;
}

TPatch MakePatch(TPatchFormat format, const std::vector<std::uint8_t>& original,
                 const std::vector<std::uint8_t>& edited) {
    if (format == TPatchFormat::Ips)
        return MakeIpsPatch(original, edited);
    return TPatch{MakeBpsPatch(original, edited), std::nullopt};
}

} // namespace gauntry
