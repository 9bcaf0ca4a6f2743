#pragma once

// The apply step of `gauntry-cli apply`: checked edits go into a copy of the image through
// the model's writers, and the difference between the two images is what a dry run lists
// and what the patches carry. Pure: no file is touched here.

#include "EditDocument.h"
#include "model/RomImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gauntry::cli {

// A copy of `original` with every edit written. A species left out or null writes nothing;
// a level left out keeps the byte it had. Groups that the edits do not mention are not
// written at all, so that bytes outside them stay exactly as they were.
TRomImage ApplyEdits(const TRomImage& original, TGameVersion version, const TEditSet& edits);

// The first two PokéBalls (1 to 3) of a Red or Blue image that hold the same species, if any.
// The game tells the player's choice apart by species, so the rival's teams would be wrong.
std::optional<std::pair<int, int>> EqualStarters(const TRomImage& image, TGameVersion version);

struct TByteChange {
    std::int64_t offset;
    std::optional<std::uint8_t> before; // nothing where the image grew
    std::uint8_t after;
};

// Every byte that differs, in offset order. `after` is never shorter than `before`: the
// model's writers only grow an image.
std::vector<TByteChange> ChangedBytes(const std::vector<std::uint8_t>& before,
                                      const std::vector<std::uint8_t>& after);

// One line per change: "0x03A1EF: 0xB1 -> 0x54" ("--" for a byte the image did not have).
std::string ChangesText(const std::vector<TByteChange>& changes);

} // namespace gauntry::cli
