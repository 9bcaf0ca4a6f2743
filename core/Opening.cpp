// SPDX-License-Identifier: GPL-3.0-or-later
#include "Opening.h"

namespace gauntry {

TOpenedRom OpenRom(const std::string& path, const std::vector<TKnownRelease>& releases) {
    TOpenedRom rom;
    rom.image.LoadFromFile(path);
    rom.version = DetectVersion(rom.image);
    if (rom.version != TGameVersion::None)
        rom.layout = CheckLayout(rom.image, rom.version, releases);
    return rom;
}

} // namespace gauntry
