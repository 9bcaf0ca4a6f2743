// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `apply`'s checks and messages, for every front end that applies a JSON document of edits to
// an opened ROM: gauntry-cli's apply and the web page's. The edits are refused whole, or
// written into a copy of the image; the caller writes files, or offers a download.

#include "ApplyEdits.h"
#include "Opening.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

// Why a document was refused: bad usage or edits, or a layout not the English game's.
enum class TApplyRefusal { Edits, UnknownLayout };

struct TDocumentApplied {
    std::optional<TApplyRefusal> refusal;
    std::string error;                 // when refused, the message for the user
    std::vector<std::string> warnings; // what --force went past, each a sentence, refused or not
    TAppliedEdits applied;             // when not refused; `applied.notes` for the user
};

// Applies `text` (edits named `editsName` in messages, such as "\"edits.json\"" or "the
// standard input") to `rom`, named `romName` (quoted already). Refused: a document that
// ParseEdits or ApplyEdits refuses, and without `force` a layout not the English game's or
// PokéBalls that hold one species twice.
TDocumentApplied ApplyDocument(const TOpenedRom& rom, const std::string& romName,
                               std::string_view text, const std::string& editsName, bool force);

} // namespace gauntry
