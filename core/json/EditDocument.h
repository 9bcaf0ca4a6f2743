// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The edits that `gauntry-cli apply` takes: a JSON document in the form `export` writes, any
// subset of it, checked against the ROM's version. Parsing is pure (text in, edits or the
// first error out), so that nothing is written unless every key has passed.

#include "core/EditSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace gauntry {

struct TEditError {
    std::string
        key; // where in the document, as "rivalBattles[2].party[1].level"; empty for all of it
    std::string reason; // why, in words for the user
};

struct TParsedEdits {
    TEditSet edits;
    std::optional<TEditError> error; // when set, `edits` is not to be used
};

// Checks a whole document for a ROM of `version` (Red, Blue or Yellow). The first fault found
// is returned: text that is not JSON, a key given twice, an unknown key or one of the other
// version, an unknown species, a level outside 0 to 255, a battle that does not exist, a party
// of the wrong size, a game of the other family.
TParsedEdits ParseEdits(std::string_view text, TGameVersion version);

// The document of an edit set for a ROM of `version`: format and game, then only the keys the
// edits fill, in the order export writes them, with rivalFollowsStarters before the battles. A
// member's species left out is null. ParseEdits reads it back as the same edits. Ends with a
// newline.
std::string FormatEdits(const TEditSet& edits, TGameVersion version);

// "key: reason", or the reason alone for the whole document.
std::string DescribeEditError(const TEditError& error);

} // namespace gauntry
