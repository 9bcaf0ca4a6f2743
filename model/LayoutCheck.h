// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether an image is laid out like the English game its header names. The version byte
// alone cannot tell a translation or a moved game from the English one; the bytes that
// frame every editable site can. Pure: reads the image, nothing else.

#include "GameVersion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gauntry {

enum class TLayoutStatus {
    Release, // byte for byte a known English release
    Edited,  // every framing byte holds, but the file differs from the release
    Unknown, // some framing bytes differ: the sites are not where this editor writes
};

// "release", "edited", "unknown".
std::string_view LayoutStatusName(TLayoutStatus status);

struct TKnownRelease {
    TGameVersion version;
    std::uint64_t size;
    std::uint32_t crc32;
};

// The English releases of Red, Blue and Yellow.
extern const std::array<TKnownRelease, 3> KnownReleases;
const std::vector<TKnownRelease>& EnglishReleases(); // the same, as the checks take them

struct TLayoutPlace {
    std::int32_t offset;
    std::uint8_t expected;
    std::optional<std::uint8_t> found; // nothing past the end of the image
};

struct TLayoutReport {
    TLayoutStatus status = TLayoutStatus::Unknown;
    int checked = 0;                          // framing bytes checked
    int differing = 0;                        // of those, how many do not hold
    std::vector<TLayoutPlace> firstDiffering; // the first few, in offset order
    std::optional<std::uint32_t> crc32;       // of the whole image, when its size is a release's
};

inline constexpr std::size_t MaxReportedPlaces = 8;

// The framing bytes of the version, in offset order: the instruction or table byte before
// each starter or opening site, and the 0xFF before and 0x00 after every rival party.
std::vector<TLayoutPlace> FramingBytes(TGameVersion version);

TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version);
// The same against another table of releases, so that tests need no real game.
TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version,
                          const std::vector<TKnownRelease>& releases);

} // namespace gauntry
