// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameVersion.h"

namespace gauntry {

// Maps an image's version byte to a game, and a game to its display name and back. A read past the
// image's end counts as 0, which matches no case and so gives None.
TGameVersion DetectVersion(const TRomImage& image) {
    switch (image.ReadByte(VersionByteOffset).value_or(0)) {
    case 0x42:
        return TGameVersion::Blue;
    case 0x52:
        return TGameVersion::Red;
    case 0x59:
        return TGameVersion::Yellow;
    default:
        return TGameVersion::None;
    }
}

std::string_view VersionDisplayName(TGameVersion version) {
    switch (version) {
    case TGameVersion::Red:
        // The escape \xA9 ends at the "m", which is no hex digit, so the literal needs no split.
        return "Pok\xC3\xA9mon Red";
    case TGameVersion::Blue:
        return "Pok\xC3\xA9mon Blue";
    case TGameVersion::Yellow:
        return "Pok\xC3\xA9mon Yellow";
    case TGameVersion::None:
        break;
    }
    return {};
}

TGameVersion VersionFromDisplayName(std::string_view name) {
    // Comparing with VersionDisplayName's own results keeps the two directions in step when a name
    // changes.
    for (auto version : {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow})
        if (!name.empty() && name == VersionDisplayName(version))
            return version;
    return TGameVersion::None;
}

} // namespace gauntry
