// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The apply step: checked edits go into a copy of the image through the model's writers, and
// the difference between the two images is what a dry run lists and what the patches carry.
// Pure: no file is touched here.

#include "EditSet.h"
#include "model/RivalFollow.h"
#include "model/RomImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

struct TAppliedEdits {
    TRomImage image;
    std::optional<std::string> error; // when set, nothing was written: `image` is the original
    // For the user to read: regions left as they were and, when the rival follows the
    // starters, a party that then holds one line twice (RepeatedLineNote).
    std::vector<std::string> notes;
    std::vector<TLineSlot> rivalChanges; // the species the rival's starter line took
};

// A copy of `original` with every edit written. A species left out or null writes nothing;
// a level left out keeps the byte it had. Groups that the edits do not mention are not
// written at all, so that bytes outside them stay exactly as they were.
TAppliedEdits ApplyEdits(const TRomImage& original, TGameVersion version, const TEditSet& edits);

struct TByteChange {
    std::int64_t offset;
    std::optional<std::uint8_t> before; // nothing where the image grew
    std::uint8_t after;
};

// Every byte that differs, in offset order. `after` is never shorter than `before`: the
// model's writers only grow an image.
std::vector<TByteChange> ChangedBytes(const std::vector<std::uint8_t>& before,
                                      const std::vector<std::uint8_t>& after);

// Which side of the changes PutBytes writes: Before takes them back, After makes them again.
enum class TChangeSide { Before, After };

// Puts one side of the changes into the image, but only when every byte holds the other
// side's, as the changes left it; otherwise nothing is written and the result is false. A
// byte the image did not have before cannot be taken back: such changes are refused whole.
bool PutBytes(TRomImage& image, const std::vector<TByteChange>& changes, TChangeSide side);

// One line per change: "0x03A1EF: 0xB1 -> 0x54" ("--" for a byte the image did not have).
std::string ChangesText(const std::vector<TByteChange>& changes);

} // namespace gauntry
