// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the games write text, and where a byte of a switchable bank sits: what the writers of
// Oak's lab and of Yellow's partner both need. A text is a string of the games' character
// codes between commands; a text box line holds 18 tiles.

#include "GameVersion.h"
#include "RomImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

using TGameBytes = std::vector<std::uint8_t>;

// Text commands, and the codes that are not one glyph wide.
inline constexpr std::uint8_t TextStart = 0x00;
inline constexpr std::uint8_t TextLine = 0x4F;
inline constexpr std::uint8_t TextEnd = 0x50; // "@"; also pads a name in the name table
inline constexpr std::uint8_t TextParagraph = 0x51;
inline constexpr std::uint8_t TextPoke = 0x54; // prints "POKé", four tiles
inline constexpr std::uint8_t TextContinue = 0x55;
inline constexpr std::uint8_t TextDone = 0x57;
inline constexpr std::uint8_t TextSpace = 0x7F;
inline constexpr std::uint8_t FarText = 0x17; // `17 lo hi bank`: the text at bank:address
// Below this are the text commands: a name holding one would run as a command in a text.
inline constexpr std::uint8_t FirstGlyph = 0x60;
inline constexpr int TextBoxWidth = 18;

// A character's code: letters, space, and ? ! , . ' - : ("#" for "POKé"); anything else is a
// space. The contractions ('s, 't, ...) are single codes only in EncodeGameText.
constexpr std::uint8_t GameChar(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(0x80 + (c - 'A'));
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(0xA0 + (c - 'a'));
    switch (c) {
    case '?':
        return 0xE6;
    case '!':
        return 0xE7;
    case ',':
        return 0xF4;
    case '.':
        return 0xE8;
    case '\'':
        return 0xE0;
    case '-':
        return 0xE3;
    case ':':
        return 0x9C;
    case '#':
        return TextPoke;
    default:
        return TextSpace;
    }
}

// ASCII as the games write it, "'s", "'t", "'d", "'l", "'v", "'r" and "'m" each as its one code.
TGameBytes EncodeGameText(std::string_view ascii);

// Tiles a run of codes takes on a line.
int TextWidth(const std::uint8_t* begin, const std::uint8_t* end);

// The bank of a file offset, and the address its byte has while that bank is switched in.
constexpr std::int32_t BankOf(std::int32_t offset) {
    return offset / 0x4000;
}
constexpr std::uint16_t BankAddress(std::int32_t offset) {
    return static_cast<std::uint16_t>(offset < 0x4000 ? offset : 0x4000 + offset % 0x4000);
}
// The file offset of an address 0x4000 to 0x7FFF of a bank.
constexpr std::int32_t BankOffset(std::uint8_t bank, std::uint16_t address) {
    return bank * 0x4000 + (address - 0x4000);
}
constexpr std::uint8_t Low(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
constexpr std::uint8_t High(std::uint16_t value) {
    return static_cast<std::uint8_t>(value >> 8);
}

// The games' species names: 10 codes per internal index - 1, padded with TextEnd.
inline constexpr std::int32_t RedBlueSpeciesNames = 0x1C21E;
inline constexpr std::int32_t YellowSpeciesNames = 0xE8000;
inline constexpr std::int32_t SpeciesNameSize = 10;

// Reads a species' name as the ROM spells it into `name`; returns why it cannot be used in a
// text (past the end, empty, holding a command, Missingno.'s missing entry), or nothing.
std::string ReadGameName(const TRomImage& image, TGameVersion version, int position,
                         TGameBytes& name);

} // namespace gauntry
