// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include "model/Species.h"

namespace gauntry {

// Builds the sentences as UTF-8 strings from the values handed in. Nothing is tested here: whether
// a warning applies is settled before the call, and the count of differing places is quoted
// straight from the layout report.
std::string UnknownLayoutWarning(TGameVersion version, const TLayoutReport& layout) {
    return "This ROM does not have the layout of the English " +
           std::string(VersionDisplayName(version)) + " (" + std::to_string(layout.differing) +
           " of " + std::to_string(layout.checked) +
           " checked places differ). It may be a translation or a modified game; saving could "
           "damage it.";
}

std::string EqualStartersWarning(std::pair<int, int> balls, int species) {
    // The literal is split because a hex escape takes in every hex digit that follows: joined to
    // "Balls", the escape would swallow "Ba". Before "mon" no split is needed.
    return "Pok\xC3\xA9"
           "Balls " +
           std::to_string(balls.first) + " and " + std::to_string(balls.second) + " both hold " +
           std::string(SpeciesName(species)) +
           ": the rival's teams will not follow the player's choice.";
}

std::string NotAGameReason() {
    return "it is not a Pok\xC3\xA9mon Red, Blue or Yellow ROM (the byte at 0x13C names no known "
           "game)";
}

std::string InvalidRomMessage() {
    return "Invalid ROM. Please select a Pok\xC3\xA9mon Red, Blue or Yellow ROM.";
}

std::string SavedMessage(TGameVersion version) {
    return IsYellow(version) ? "Starter and Rival Data saved successfully!"
                             : "Starter and Rival data saved successfully!";
}

} // namespace gauntry
