// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameText.h"

#include "Species.h"
#include "detail/SiteBytes.h"

#include <array>

namespace gauntry {

namespace {

// Turns ASCII into the games' character codes, counts the tiles a run of codes takes, and copies a
// species' name out of the ROM. The encoder tries a table of two-character contractions at each
// position before it falls back to GameChar. The name reader finds an entry through the species'
// internal index and takes codes up to TextEnd. It leaves the name empty whenever it returns a
// reason, so a caller gets either usable codes or a message.
struct TContraction {
    std::string_view text;
    std::uint8_t code;
};

constexpr std::array<TContraction, 7> Contractions = {{
    {"'d", 0xBB},
    {"'l", 0xBC},
    {"'s", 0xBD},
    {"'t", 0xBE},
    {"'v", 0xBF},
    {"'r", 0xE4},
    {"'m", 0xE5},
}};

} // namespace

TGameBytes EncodeGameText(std::string_view ascii) {
    TGameBytes bytes;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        bool contracted = false;
        // At the last character substr yields a single character, which equals no entry, so a
        // closing apostrophe goes to GameChar. "It's" becomes 0x88, 0xB3, 0xBD: three codes for
        // four characters.
        for (const TContraction& contraction : Contractions)
            if (ascii.substr(i, 2) == contraction.text) {
                bytes.push_back(contraction.code);
                // With the loop's own step this passes both characters of the contraction.
                ++i;
                contracted = true;
                break;
            }
        if (!contracted)
            bytes.push_back(GameChar(ascii[i]));
    }
    return bytes;
}

int TextWidth(const std::uint8_t* begin, const std::uint8_t* end) {
    int width = 0;
    for (const std::uint8_t* code = begin; code != end; ++code)
        width += *code == TextPoke ? 4 : 1;
    return width;
}

std::string ReadGameName(const TRomImage& image, TGameVersion version, int position,
                         TGameBytes& name) {
    name.clear();
    const std::uint8_t index = SpeciesToIndex(position);
    if (index == 0)
        return std::string(SpeciesName(position)) + " has no entry in the game's species tables";
    const std::int32_t table = IsYellow(version) ? YellowSpeciesNames : RedBlueSpeciesNames;
    // Indexes count from 1: index 3 in Red is at 0x1C21E + 20 = 0x1C232.
    const std::int32_t entry = table + SpeciesNameSize * (index - 1);
    // A ten-letter name fills its entry with no TextEnd after it.
    for (std::int32_t at = entry; at < entry + SpeciesNameSize; ++at) {
        const auto byte = image.ReadByte(at);
        if (!byte) {
            name.clear();
            return "the file ends before " + detail::Hex(static_cast<unsigned>(at));
        }
        // TextEnd is itself below FirstGlyph, so it must be tested first, or a padded name would
        // be refused as holding a command.
        if (*byte == TextEnd)
            break;
        if (*byte < FirstGlyph) {
            name.clear();
            return "the name of " + std::string(SpeciesName(position)) + " at " +
                   detail::Hex(static_cast<unsigned>(entry)) + " holds " + detail::Hex(*byte, 2) +
                   ", which a text runs as a command";
        }
        name.push_back(*byte);
    }
    if (name.empty())
        return "the name of " + std::string(SpeciesName(position)) + " at " +
               detail::Hex(static_cast<unsigned>(entry)) + " is empty";
    return {};
}

} // namespace gauntry
