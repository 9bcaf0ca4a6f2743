// SPDX-License-Identifier: GPL-3.0-or-later
#include "Rules.h"

#include "model/Species.h"

namespace gauntry {

// Tries the pairs 1-2, 1-3 and 2-3 in that order, so three equal starters are reported as 1 and 2;
// indices become ball numbers on return.
std::optional<std::pair<int, int>> EqualStarters(const std::array<int, 3>& starters) {
    for (std::size_t i = 0; i < starters.size(); ++i)
        for (std::size_t j = i + 1; j < starters.size(); ++j)
            if (starters[i] != NoSpecies && starters[i] == starters[j])
                return std::make_pair(static_cast<int>(i) + 1, static_cast<int>(j) + 1);
    return std::nullopt;
}

} // namespace gauntry
