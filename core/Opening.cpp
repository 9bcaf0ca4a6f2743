// SPDX-License-Identifier: GPL-3.0-or-later
#include "Opening.h"

namespace gauntry {

namespace {

// The words ReadWholeFile begins its messages with.
constexpr const char* OpenAction = "Cannot open";

} // namespace

// Turns a path or bytes already read into an image with its detected game and layout report.
// OpenRom only loads and then hands over to OpenRomImage, so both ways in give the same result.
TOpenedRom OpenRom(const std::string& path, const std::vector<TKnownRelease>& releases) {
    TRomImage image;
    image.LoadFromFile(path);
    return OpenRomImage(std::move(image), releases);
}

TOpenedRom OpenRomImage(TRomImage image, const std::vector<TKnownRelease>& releases) {
    TOpenedRom rom;
    rom.image = std::move(image);
    rom.version = DetectVersion(rom.image);
    // A layout is compared with that of a known game, so for None the report keeps its defaults.
    if (rom.version != TGameVersion::None)
        rom.layout = CheckLayout(rom.image, rom.version, releases);
    return rom;
}

std::optional<std::string> RomSizeRefusal(const std::string& name, std::uint64_t size) {
    if (size <= RomReadLimit.bytes)
        return std::nullopt;
    // The error is built for its wording and not thrown.
    return TRomError(OpenAction, name, TooLargeReason(size, RomReadLimit)).what();
}

std::string ReadFailure(const std::string& name, const std::string& reason) {
    return TRomError(OpenAction, name, reason).what();
}

} // namespace gauntry
