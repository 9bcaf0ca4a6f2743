// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartnerTexts.h"

namespace gauntry {

namespace {

// Builds the bytes of a partner text with another name in PIKACHU's place. CodedLines encodes the
// lines and puts the name in, PartnerText then either re-wraps them for the slot or pads the
// name's line to its old length, and Joined flattens the result with its commands and ending. A
// compile-time check first makes sure that each slot lies in its text's bank, within the free
// space, and clear of the other slots.
constexpr bool SlotsLaidOut() {
    for (std::size_t i = 0; i < PartnerTexts.size(); ++i) {
        const TPartnerText& text = PartnerTexts[i];
        const std::int32_t end = text.slot + text.size + SlotSpare;
        if (BankOf(text.slot) != BankOf(text.offset))
            return false;
        if (end - 1 > (BankOf(text.slot) == 0x2A ? FreeSpaceEnd2A : FreeSpaceEnd2B))
            return false;
        for (std::size_t j = i + 1; j < PartnerTexts.size(); ++j) {
            const TPartnerText& other = PartnerTexts[j];
            // Two ranges overlap when each starts before the other ends. The Oak text's slot ends
            // at 0xABB86 + 202 + 3 = 0xABC53, just where the first Hiker slot starts, so the two
            // touch and pass.
            if (other.slot < end && text.slot < other.slot + other.size + SlotSpare)
                return false;
        }
    }
    return true;
}
static_assert(SlotsLaidOut(), "each slot lies in its text's bank's free space, apart");

struct TCodedLine {
    std::uint8_t command;
    TGameBytes codes;
};

// The lines with `name` in place of PIKACHU; `at` is the line that holds it.
std::vector<TCodedLine> CodedLines(const TPartnerText& text, const TGameBytes& name,
                                   std::size_t& at) {
    std::vector<TCodedLine> lines;
    for (std::size_t i = 0; i < text.lineCount; ++i) {
        const std::string_view words = text.lines[i].words;
        const std::size_t found = words.find(PartnerNameInText);
        TCodedLine line{text.lines[i].command, {}};
        if (found == std::string_view::npos) {
            line.codes = EncodeGameText(words);
        } else {
            at = i;
            // The name is already in the games' codes, so it goes in as it is between the two
            // encoded halves.
            line.codes = EncodeGameText(words.substr(0, found));
            line.codes.insert(line.codes.end(), name.begin(), name.end());
            const TGameBytes rest = EncodeGameText(words.substr(found + PartnerNameInText.size()));
            line.codes.insert(line.codes.end(), rest.begin(), rest.end());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A text's first line opens with TextStart rather than TextParagraph, so both count.
bool StartsParagraph(std::uint8_t command) {
    return command == TextStart || command == TextParagraph;
}

// Fills lines of at most TextBoxWidth tiles from line `at` to its paragraph's end. The words
// keep their order and one separator each, so the text grows only by the name's extra codes.
void Rewrap(std::vector<TCodedLine>& lines, std::size_t at) {
    std::size_t start = at; // the paragraph's first line
    while (start > 0 && !StartsParagraph(lines[start].command))
        --start;
    std::size_t end = at + 1;
    while (end < lines.size() && !StartsParagraph(lines[end].command))
        ++end;

    std::vector<TGameBytes> words;
    for (std::size_t i = at; i < end; ++i) {
        TGameBytes word;
        for (std::uint8_t code : lines[i].codes) {
            if (code == TextSpace) {
                words.push_back(std::move(word));
                word.clear();
            } else {
                word.push_back(code);
            }
        }
        // A line's end separates words as a space does, so the last word of each line closes here.
        words.push_back(std::move(word));
    }

    std::vector<TCodedLine> wrapped;
    for (const TGameBytes& word : words) {
        const int width = TextWidth(word.data(), word.data() + word.size());
        if (!wrapped.empty()) {
            TGameBytes& codes = wrapped.back().codes;
            // The 1 is the space between. With a ten-tile name, "Your" and the name take 15 tiles
            // and "seems" would make 21, so it starts a new line, which "tamed." then joins at 12.
            if (TextWidth(codes.data(), codes.data() + codes.size()) + 1 + width <= TextBoxWidth) {
                codes.push_back(TextSpace);
                codes.insert(codes.end(), word.begin(), word.end());
                continue;
            }
        }
        // Counts from the paragraph's start, since its second line needs TextLine and later ones
        // TextContinue. The first re-wrapped line keeps its old command.
        const std::size_t inParagraph = at - start + wrapped.size();
        const std::uint8_t command = wrapped.empty()    ? lines[at].command
                                     : inParagraph == 1 ? TextLine
                                                        : TextContinue;
        wrapped.push_back({command, word});
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), wrapped.begin(), wrapped.end());
}

// One command byte precedes each line's codes. "Your PIKACHU seems" and "tamed." give 1 + 18 + 1 +
// 6, and the ending makes 27, the size the table lists.
TGameBytes Joined(const TPartnerText& text, const std::vector<TCodedLine>& lines) {
    TGameBytes bytes;
    for (const TCodedLine& line : lines) {
        bytes.push_back(line.command);
        bytes.insert(bytes.end(), line.codes.begin(), line.codes.end());
    }
    for (char code : text.ending)
        bytes.push_back(static_cast<std::uint8_t>(code));
    return bytes;
}

} // namespace

TGameBytes ReleaseText(const TPartnerText& text) {
    // PIKACHU is not longer than itself, so this takes the padding path, which adds nothing.
    return PartnerText(text, EncodeGameText(PartnerNameInText));
}

TGameBytes PartnerText(const TPartnerText& text, const TGameBytes& name) {
    std::size_t at = 0;
    std::vector<TCodedLine> lines = CodedLines(text, name, at);
    if (MovesToSlot(name)) {
        Rewrap(lines, at);
    } else {
        // Spaces at a line's end do not show; the bytes after it stay where they were.
        const std::size_t release = EncodeGameText(text.lines[at].words).size();
        // The name is at most as long as PIKACHU here, so this adds spaces and cuts nothing: a
        // five-code name leaves "Your ... seems" at 16 codes, and two spaces bring it back to 18.
        lines[at].codes.resize(release, TextSpace);
    }
    return Joined(text, lines);
}

} // namespace gauntry
