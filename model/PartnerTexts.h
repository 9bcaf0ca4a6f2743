// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of Pokémon Yellow that speak of the player's partner by name, as the release words
// them. Each is shown through a far-text command, so a copy elsewhere in its bank can take its
// place: a name longer than PIKACHU, for which no text has a spare byte, moves the text into
// its slot in the bank's free space, re-wrapped to the text box. A shorter name stays in place,
// its line padded with spaces, which do not show.

#include "GameText.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace gauntry {

enum class TTextGroup { OakLab, Granny, Hiker, GymGuide };

// A line of a text: the command that starts it and its words, "#" for "POKé"; "PIKACHU" is
// where the partner's name goes.
struct TTextLine {
    std::uint8_t command;
    std::string_view words;
};

struct TPartnerText {
    TTextGroup group;
    std::string_view label; // the disassembly's name, for messages
    std::int32_t offset;    // where the release has it
    std::int32_t size;      // its bytes there, ending included
    std::int32_t farText;   // the `17 lo hi bank` that shows it
    std::int32_t slot;      // size + 3 bytes of its bank's free space, zeros in the release
    const TTextLine* lines;
    std::size_t lineCount;
    std::string_view ending; // the codes after the last line
};

inline constexpr std::string_view PartnerNameInText = "PIKACHU";
// The longest name the name table holds; a slot has room for the difference.
inline constexpr std::int32_t SlotSpare = SpeciesNameSize - 7;

namespace detail {
// clang-format off
inline constexpr TTextLine OakLabLines[] = {
    {TextStart,     "OAK: Would you"},
    {TextLine,      "look at that!"},
    {TextParagraph, "It's odd, but it"},
    {TextLine,      "appears that your"},
    {TextContinue,  "PIKACHU dislikes"},
    {TextContinue,  "# BALLs."},
    {TextParagraph, "You should just"},
    {TextLine,      "keep it with you."},
    {TextParagraph, "That should make"},
    {TextLine,      "it happy!"},
    {TextParagraph, "You can talk to it"},
    {TextLine,      "and see how it"},
    {TextContinue,  "feels about you."},
};
inline constexpr TTextLine GrannyLines6[] = {
    {TextStart,    "Oh, you have an"},
    {TextLine,     "adorable PIKACHU"},
    {TextContinue, "with you."},
};
inline constexpr TTextLine GrannyLines8[] = {
    {TextStart,    "Why don't you"},
    {TextLine,     "take more care"},
    {TextContinue, "with PIKACHU?"},
};
inline constexpr TTextLine GrannyLines10[] = {
    {TextStart, "Your PIKACHU seems"},
    {TextLine,  "tamed."},
};
inline constexpr TTextLine GrannyLines11[] = {
    {TextStart, "Your PIKACHU looks"},
    {TextLine,  "happy with you."},
};
inline constexpr TTextLine HikerLines1[] = {
    {TextStart,    "Your PIKACHU looks"},
    {TextLine,     "untamed."},
    {TextContinue, "May I have it for"},
    {TextContinue, "my daughter?"},
};
inline constexpr TTextLine HikerLines2[] = {
    {TextStart,    "I'd like to get"},
    {TextLine,     "that PIKACHU off"},
    {TextContinue, "you, but it's too"},
    {TextContinue, "attached to you."},
};
inline constexpr TTextLine GymGuideLines[] = {
    {TextStart,     "All right! Let's"},
    {TextLine,      "get happening!"},
    {TextParagraph, "It will be tough"},
    {TextLine,      "for your PIKACHU"},
    {TextContinue,  "at this GYM!"},
    {TextParagraph, "Electric attacks"},
    {TextLine,      "are harmless to"},
    {TextContinue,  "BROCK's ground-"},
    {TextContinue,  "type #MON."},
};
// clang-format on

template <std::size_t N> constexpr std::size_t Count(const TTextLine (&)[N]) {
    return N;
}
} // namespace detail

// Free space, zeros in the release: bank 0x2A from 0xABB86, bank 0x2B from 0xAFA02.
// clang-format off
inline constexpr std::array<TPartnerText, 8> PartnerTexts = {{
    {TTextGroup::OakLab, "_OaksLabPikachuDislikesPokeballsText2", 0xA8F56, 202, 0x1CBEA, 0xABB86,
     detail::OakLabLines, detail::Count(detail::OakLabLines), "\x57"},
    {TTextGroup::Granny, "_CeladonMansion1Text6", 0xAE910, 45, 0xF1E9C, 0xAFA02,
     detail::GrannyLines6, detail::Count(detail::GrannyLines6), "\x50\x50"},
    {TTextGroup::Granny, "_CeladonMansion1Text8", 0xAE968, 43, 0xF1EDA, 0xAFA32,
     detail::GrannyLines8, detail::Count(detail::GrannyLines8), "\x57"},
    {TTextGroup::Granny, "_CeladonMansion1Text10", 0xAE9C0, 27, 0xF1EE4, 0xAFA60,
     detail::GrannyLines10, detail::Count(detail::GrannyLines10), "\x57"},
    {TTextGroup::Granny, "_CeladonMansion1Text11", 0xAE9DB, 36, 0xF1EE9, 0xAFA7E,
     detail::GrannyLines11, detail::Count(detail::GrannyLines11), "\x57"},
    {TTextGroup::Hiker, "_Museum2FPikachuText1", 0xAA48B, 60, 0x5C213, 0xABC53,
     detail::HikerLines1, detail::Count(detail::HikerLines1), "\x57"},
    {TTextGroup::Hiker, "_Museum2FPikachuText2", 0xAA4C7, 67, 0x5C218, 0xABC92,
     detail::HikerLines2, detail::Count(detail::HikerLines2), "\x57"},
    {TTextGroup::GymGuide, "_PewterGymGuyText", 0xAAB35, 138, 0x5C41C, 0xABCD8,
     detail::GymGuideLines, detail::Count(detail::GymGuideLines), "\x57"},
}};
// clang-format on

// Each slot follows the one before in its bank's free space, and stays within it.
inline constexpr std::int32_t FreeSpaceEnd2A = 0xABFFF;
inline constexpr std::int32_t FreeSpaceEnd2B = 0xAFFFF;

// The text as the release has it.
TGameBytes ReleaseText(const TPartnerText& text);

// The text naming `name` (codes of at most SpeciesNameSize): at the release's place when the
// name is no longer than PIKACHU, its line padded with spaces to the release's size; otherwise
// for the slot, PIKACHU's paragraph re-wrapped from its line on to TextBoxWidth tiles a line.
TGameBytes PartnerText(const TPartnerText& text, const TGameBytes& name);

// Whether a name moves the text to its slot.
inline bool MovesToSlot(const TGameBytes& name) {
    return name.size() > PartnerNameInText.size();
}

} // namespace gauntry
