// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/YellowPartner.h"

#include "fixtures/PartnerFixture.h"
#include "fixtures/RomFixture.h"
#include "model/PartnerSprites.h"
#include "model/PartnerTexts.h"
#include "model/Species.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace gauntry;
using fixtures::Differences;
using fixtures::HexBytes;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Checks that Yellow's game follows a new partner in its species checks, sprite, talk, cries and
// texts. Following puts a species at the partner's site, Write runs WriteYellowPartner on the
// bytes, and the outcome is compared with bytes spelled out here or taken from the fixtures, while
// ReadYellowPartner judges the same bytes without writing. Two rules run through the tests: a part
// that holds unknown bytes is left whole while independent parts go on, and choosing Pikachu again
// restores the release. The release is built once and shared by const reference, so tests copy it
// before changing anything.
const TBytes& Release() {
    static const TBytes rom = fixtures::BuildRom(TGameVersion::Yellow);
    return rom;
}

// The name must be one the catalogue knows, because the result is dereferenced without a check.
int Named(const char* name) {
    return *FindSpecies(name);
}

// The release with another Pokémon at the following site.
TBytes Following(TBytes rom, const char* name) {
    // The site holds the species index plus one: Pikachu, 0x54, is stored as 0x55. The bytes come
    // in by value, so the caller's own stay unchanged; they must reach past this offset.
    rom[0xFCDC9] = static_cast<std::uint8_t>(SpeciesToIndex(Named(name)) + 1);
    return rom;
}

// Takes the bytes in and out through the same argument: the image is built from them, written to,
// and its bytes are copied back, including any change of size.
TPartnerWrites Write(TBytes& rom) {
    TRomImage image(rom);
    const TPartnerWrites writes = WriteYellowPartner(image, TGameVersion::Yellow);
    rom = image.Bytes();
    return writes;
}

// Copies the range out. The whole range must lie inside the bytes, as nothing is checked here.
TBytes At(const TBytes& rom, std::size_t at, std::size_t size) {
    return TBytes(rom.begin() + static_cast<std::ptrdiff_t>(at),
                  rom.begin() + static_cast<std::ptrdiff_t>(at + size));
}

TBytes Repeated(const TBytes& bytes, std::size_t times) {
    TBytes all;
    for (std::size_t i = 0; i < times; ++i)
        all.insert(all.end(), bytes.begin(), bytes.end());
    return all;
}

// Keeps the order in which ReadYellowPartner lists the parts, so a result can be compared with a
// plain vector of statuses.
std::vector<TPartnerStatus> Statuses(const TBytes& rom) {
    std::vector<TPartnerStatus> statuses;
    for (const TPartnerPartState& state : ReadYellowPartner(TRomImage(rom), TGameVersion::Yellow))
        statuses.push_back(state.status);
    return statuses;
}

// The part must be among the results, since the search is dereferenced directly; a write for Red,
// which returns no parts, would not do. The reference points into the argument, which has to
// outlive it.
const TPartnerWrite& Result(const TPartnerWrites& writes, TPartnerPart part) {
    return *std::find_if(writes.parts.begin(), writes.parts.end(),
                         [part](const TPartnerWrite& write) { return write.part == part; });
}

// A text's lines as "text:", "line:", "para:" or "cont:" and the words, until its end.
std::vector<std::string> Lines(const TBytes& bytes, std::size_t from = 0) {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        const std::uint8_t code = bytes[i];
        // A code that opens a line goes straight on to the next byte, and 0x50 or 0x57 ends the
        // text. Other codes leave the switch and are added to the current line.
        switch (code) {
        case 0x00:
            lines.emplace_back("text:");
            continue;
        case 0x4F:
            lines.emplace_back("line:");
            continue;
        case 0x51:
            lines.emplace_back("para:");
            continue;
        case 0x55:
            lines.emplace_back("cont:");
            continue;
        case 0x50:
        case 0x57:
            return lines;
        default:
            break;
        }
        // Needs a line to be open already, so the first byte read must be one of the four opening
        // codes.
        std::string& line = lines.back();
        if (code >= 0x80 && code <= 0x99)
            line += static_cast<char>('A' + code - 0x80);
        else if (code >= 0xA0 && code <= 0xB9)
            line += static_cast<char>('a' + code - 0xA0);
        else if (code == 0x7F)
            line += ' ';
        else if (code == 0x54)
            line += "#";
        else if (code == 0xE6)
            line += '?';
        else if (code == 0xE7)
            line += '!';
        else if (code == 0xE8)
            line += '.';
        else if (code == 0xF4)
            line += ',';
        else if (code == 0xBD)
            line += "'s";
        else if (code == 0xBE)
            line += "'t";
        else if (code == 0xBB)
            line += "'d";
        else if (code == 0x9C)
            line += ':';
        else if (code == 0xE3)
            line += '-';
        else
            line += '~'; // anything else, for the reader
    }
    // Reached when the bytes run out before an end code; the lines gathered so far are returned.
    return lines;
}

// ---- the table of partners ------------------------------------------------------------------

struct TExpectedPartner {
    const char* name;
    // Four bytes: the address of the tiles, low byte first, then 0xC0, then the bank. Charmander's
    // 71 4B C0 05 means 0x4B71 in bank 0x05.
    const char* entry;    // the follower's sprite table entry
    const char* standing; // LoadPikachuSpriteIntoVRAM's pointer, bank, walking pointer
    std::uint8_t bank;
    // In these rows the walking tiles start 0xC0, or 192, bytes after the standing ones: 0x4B71 +
    // 0xC0 = 0x4C31, written 31 4C.
    const char* walking;
    std::uint8_t doubled; // the sprite copied twice into the block, or 0
    bool electric;
};

// clang-format off
const TExpectedPartner Partners[] = {
    {"Charmander", "71 4B C0 05", "71 4B", 0x05, "31 4C", 0,    false}, // the monster walks
    {"Bulbasaur",  "00 73 C0 3F", "00 73", 0x3F, "C0 73", 0x41, false}, // stands: doubled
    {"Pidgey",     "71 51 C0 05", "71 51", 0x05, "31 52", 0,    false}, // the bird
    {"Squirtle",   "B1 7A C0 05", "B1 7A", 0x05, "71 7B", 0,    false}, // water: Seel
    {"Pikachu",    "EF 67 C0 3F", "EF 67", 0x3F, "AF 68", 0,    true},
    {"Raichu",     "EF 67 C0 3F", "EF 67", 0x3F, "AF 68", 0,    true},  // Pikachu's sprite
    {"Butterfree", "71 4B C0 05", "71 4B", 0x05, "31 4C", 0,    false}, // ten letters
};
// clang-format on

class PartnerTable : public testing::TestWithParam<TExpectedPartner> {};

TEST_P(PartnerTable, EveryRegionHoldsWhatTheFactsSayAndPikachuGivesEveryByteBack) {
    const TExpectedPartner& partner = GetParam();
    const bool pikachu = std::string(partner.name) == "Pikachu";
    // The partner's plain index. The checks below expect it unchanged in the species checks and
    // raised by one at the following site.
    const std::uint8_t x = SpeciesToIndex(Named(partner.name));
    TBytes rom = Following(Release(), partner.name);
    const TPartnerWrites writes = Write(rom);
    EXPECT_TRUE(writes.refusal.empty());
    for (const TPartnerWrite& write : writes.parts)
        EXPECT_TRUE(write.written) << write.message;

    // Who the partner is.
    EXPECT_EQ(rom[0xFCE29], x);
    EXPECT_EQ(rom[0xFD0E4], x);
    EXPECT_EQ(rom[0xFCDC9], x + 1);

    // Its sprite: both places that name the tiles, and the block.
    EXPECT_EQ(At(rom, 0x14399, 4), HexBytes(partner.entry));
    EXPECT_EQ(At(rom, 0xFD8AC, 2), HexBytes(partner.standing));
    EXPECT_EQ(rom[0xFD8AF], 0x0C);
    EXPECT_EQ(rom[0xFD8B0], partner.bank);
    EXPECT_EQ(At(rom, 0xFD8B9, 2), HexBytes(partner.walking));
    EXPECT_EQ(At(rom, 0xFD8C4, 2), HexBytes(partner.walking));
    // The block is two sets of 192 bytes. It stays zero unless the sprite has to be doubled, when
    // both halves hold the standing tiles and walking looks the same as standing. It is also where
    // Bulbasaur's pointer leads: 0xFF300 is 0x7300 in bank 0x3F.
    TBytes block(384, 0x00);
    if (partner.doubled) {
        const TBytes standing = At(Release(), fixtures::SpriteTilesAt(partner.doubled), 192);
        block = Repeated(standing, 2);
    }
    EXPECT_EQ(At(rom, 0xFF300, 384), block);

    // Talking to it, and its cries.
    if (pikachu) {
        // For Pikachu the release's own bytes must be back and the space for the routine must be
        // empty.
        EXPECT_EQ(At(rom, 0xFCF58, 2), HexBytes("77 4F"));
        EXPECT_EQ(At(rom, 0xFCF5E, 2), HexBytes("D0 59"));
        EXPECT_EQ(At(rom, 0xFF270, 54), TBytes(54, 0x00));
        for (std::size_t at : {0x1160D, 0x215BF, 0x1CBCA})
            EXPECT_EQ(At(rom, at, 8), HexBytes("21 00 40 06 3C CD 84 3E"));
    } else {
        // Both pointers lead into the routine checked below: 0x7270 in bank 0x3F is 0xFF270, and
        // 0x7272 is two bytes further on.
        EXPECT_EQ(At(rom, 0xFCF58, 2), HexBytes("70 72"));
        EXPECT_EQ(At(rom, 0xFCF5E, 2), HexBytes("72 72"));
        TBytes routine = HexBytes(
            "13 C9 13 D5 3E 99 EA 1D D1 CD 93 2E 21 8C 72 CD 36 3C 3E 99 CD 8B 11 CD 52 38 D1 C9 "
            "01 6D CD 00 7F A8 B2 4F B1 A8 A6 A7 B3 7F A1 A4 B2 A8 A3 A4 7F B8 AE B4 E8 57");
        // The bytes above are written out for Bulbasaur, 0x99; positions 5 and 19 hold the
        // partner's index and are replaced for the others.
        routine[5] = routine[19] = x;
        EXPECT_EQ(At(rom, 0xFF270, 54), routine);
        // Each site keeps its eight bytes: five carry the partner's index and the new call, and
        // three zeros fill the rest, so the code after it does not move.
        for (std::size_t at : {0x1160D, 0x215BF, 0x21656, 0x216D6, 0xD80D, 0xC45A, 0x7032C, 0x3C7BA,
                               0x3CD81, 0x562DB, 0x56428, 0x485D1, 0x1CBCA})
            EXPECT_EQ(At(rom, at, 8), TBytes({0x3E, x, 0xCD, 0x8B, 0x11, 0x00, 0x00, 0x00}))
                << std::hex << at;
    }
    // Oak still catches a Pikachu: its battle keeps Pikachu's voice.
    EXPECT_EQ(rom[0xF4015], 0x04);
    // The guide's advice for an electric partner, or his usual one.
    EXPECT_EQ(At(rom, 0x5C3D8, 3), partner.electric ? HexBytes("C2 FA 43") : TBytes(3, 0x00));

    // The texts name it: in place, or moved to free space with the far pointer following.
    TBytes name = fixtures::GameName(Named(partner.name));
    for (const fixtures::TFixtureText& text : fixtures::PartnerFixtureTexts()) {
        // This text belongs to the advice for an electric partner. For any other partner it keeps
        // the release's bytes, so there is no new name to look for.
        if (text.offset == 0xAAB35 && !partner.electric) {
            EXPECT_EQ(At(rom, text.offset, text.bytes.size()), text.bytes);
            continue;
        }
        // The pointer follows the first byte of the far text command: address low byte, high byte,
        // then the bank.
        const TBytes pointer = At(rom, text.farText + 1, 2);
        // Turns the banked address into a file offset, assuming the text's own bank. For bank
        // 0x2A, which starts at 0xA8000, address 0x7C92 gives 0xA8000 + 0x7C92 - 0x4000 = 0xABC92.
        const std::size_t shown =
            text.offset / 0x4000 * 0x4000 + (pointer[0] | pointer[1] << 8) - 0x4000;
        // The bank must not change, so a moved text stays in the bank it came from.
        EXPECT_EQ(rom[text.farText + 3], text.offset / 0x4000);
        // Seven is the length of PIKACHU. Raichu's six letters fit in the old place, while
        // Bulbasaur's nine do not.
        if (name.size() <= 7) {
            EXPECT_EQ(shown, text.offset);
        } else {
            EXPECT_NE(shown, text.offset);
            EXPECT_EQ(At(rom, text.offset, text.bytes.size()), text.bytes); // kept whole
        }
        // Three extra bytes make room for a ten-letter name such as BUTTERFREE, three longer than
        // PIKACHU.
        const TBytes bytes = At(rom, shown, text.bytes.size() + 3);
        const auto found = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        EXPECT_NE(found, bytes.end()) << std::hex << text.offset;
    }

    // Only the parts' bytes changed, and Pikachu again gives the release back.
    const auto writable = PartnerWritableSites(TGameVersion::Yellow);
    // The following site is allowed separately because the test changed it, not the partner write.
    // The binary search relies on the writable sites being in ascending order.
    for (std::size_t at : Differences(Release(), rom))
        EXPECT_TRUE(at == 0xFCDC9 || std::binary_search(writable.begin(), writable.end(),
                                                        static_cast<std::int32_t>(at)))
            << std::hex << at;
    if (pikachu) {
        EXPECT_EQ(Statuses(rom), std::vector<TPartnerStatus>(9, TPartnerStatus::Release));
    }
    // After a write, the reader must recognise the writer's own bytes in each part; otherwise a
    // second change of partner would be refused.
    for (const TPartnerPartState& state : ReadYellowPartner(TRomImage(rom), TGameVersion::Yellow))
        EXPECT_NE(state.status, TPartnerStatus::LeftAlone) << state.reason;
    // Going back must also undo the routine, the doubled tiles, the moved texts and their
    // pointers, down to the last byte.
    rom = Following(rom, "Pikachu");
    Write(rom);
    EXPECT_EQ(Differences(Release(), rom), std::vector<std::size_t>{});
}

INSTANTIATE_TEST_SUITE_P(YellowPartner, PartnerTable, testing::ValuesIn(Partners),
                         [](const testing::TestParamInfo<TExpectedPartner>& info) {
                             return std::string(info.param.name);
                         });

// ---- the texts ------------------------------------------------------------------------------

TEST(YellowPartner, TextsAreTheReleasesWhereTheFactsPlacePikachu) {
    const auto& fixture = fixtures::PartnerFixtureTexts();
    // Stops on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(fixture.size(), PartnerTexts.size());
    const TBytes pikachu = HexBytes("8F 88 8A 80 82 87 94");
    // The fact sheet's offsets of PIKACHU in each text.
    const std::size_t named[] = {0xA8F96, 0xAE92A, 0xAE98A, 0xAE9C6,
                                 0xAE9E1, 0xAA491, 0xAA4DC, 0xAAB6F};
    for (std::size_t i = 0; i < PartnerTexts.size(); ++i) {
        const TPartnerText& text = PartnerTexts[i];
        EXPECT_EQ(static_cast<std::size_t>(text.offset), fixture[i].offset);
        EXPECT_EQ(static_cast<std::size_t>(text.farText), fixture[i].farText);
        // ReleaseText builds the text from the table, so equality with the fixture shows that the
        // table's wording and layout match the game's.
        EXPECT_EQ(ReleaseText(text), fixture[i].bytes) << text.label;
        EXPECT_EQ(static_cast<std::size_t>(text.size), fixture[i].bytes.size());
        EXPECT_EQ(At(Release(), named[i], 7), pikachu) << text.label;
    }
}

TEST(YellowPartner, LongNamesMoveAndRewrapShortOnesStayInPlace) {
    struct TCase {
        const char* name;
        std::size_t text; // index in PartnerTexts
        std::vector<std::string> lines;
    };
    // Expected breaks follow from a width of 18 tiles. "BULBASAUR dislikes" is exactly 18 and
    // stays together, "BUTTERFREE dislikes" is 19 and breaks. "Your BULBASAUR seems" would be 20,
    // so the last word moves down. RAICHU stays in place, and the space at the end of its line
    // fills the letter it lacks.
    const TCase cases[] = {
        {"Raichu", 3, {"text:Your RAICHU seems ", "line:tamed."}},
        {"Bulbasaur", 3, {"text:Your BULBASAUR", "line:seems tamed."}},
        {"Bulbasaur",
         0,
         {"text:OAK: Would you", "line:look at that!", "para:It's odd, but it",
          "line:appears that your", "cont:BULBASAUR dislikes", "cont:# BALLs.",
          "para:You should just", "line:keep it with you.", "para:That should make",
          "line:it happy!", "para:You can talk to it", "line:and see how it",
          "cont:feels about you."}},
        {"Butterfree",
         0,
         {"text:OAK: Would you", "line:look at that!", "para:It's odd, but it",
          "line:appears that your", "cont:BUTTERFREE", "cont:dislikes #", "cont:BALLs.",
          "para:You should just", "line:keep it with you.", "para:That should make",
          "line:it happy!", "para:You can talk to it", "line:and see how it",
          "cont:feels about you."}},
        {"Butterfree",
         1,
         {"text:Oh, you have an", "line:adorable", "cont:BUTTERFREE with", "cont:you."}},
        {"Electabuzz",
         7,
         {"text:All right! Let's", "line:get happening!", "para:It will be tough", "line:for your",
          "cont:ELECTABUZZ at this", "cont:GYM!", "para:Electric attacks", "line:are harmless to",
          "cont:BROCK's ground-", "cont:type #MON."}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Lines(PartnerText(PartnerTexts[c.text], fixtures::GameName(Named(c.name)))),
                  c.lines)
            << c.name << " in " << PartnerTexts[c.text].label;
}

TEST(YellowPartner, EveryNameFitsTheTextBoxAndTheSlot) {
    // Starts at 1, as Missingno., species 0, cannot be a partner.
    for (int species = 1; species < SpeciesCount; ++species) {
        const TBytes name = fixtures::GameName(species);
        for (const TPartnerText& text : PartnerTexts) {
            const TBytes bytes = PartnerText(text, name);
            // A name that moves may make the text longer, up to the spare bytes of its slot. One
            // that stays in place must give the release's exact size, or it would run into the
            // next bytes or leave old ones behind.
            if (MovesToSlot(name))
                EXPECT_LE(bytes.size(), static_cast<std::size_t>(text.size + SlotSpare));
            else
                EXPECT_EQ(bytes.size(), static_cast<std::size_t>(text.size));
            for (const std::string& line : Lines(bytes)) {
                // Drops the opening word added by Lines; all four, such as "text:", are five
                // characters long.
                std::string words = line.substr(5);
                // Padding spaces at the end of a line take no visible room, so they are not
                // counted.
                while (!words.empty() && words.back() == ' ')
                    words.pop_back();
                int tiles = 0;
                // Counts tiles, not characters. '#' is one code that the game shows as four tiles.
                // The apostrophe shares a tile with the letter after it, so "It's" counts as 1 + 1
                // + 0 + 1 = 3.
                for (std::size_t i = 0; i < words.size(); ++i)
                    tiles += words[i] == '#' ? 4 : words[i] == '\'' ? 0 : 1;
                EXPECT_LE(tiles, 18) << SpeciesName(species) << ": " << line;
            }
        }
    }
}

// ---- the sprite -------------------------------------------------------------------------------

TEST(YellowPartner, EverySpeciesWalksAsTheFactsPropose) {
    const TRomImage image(Release());
    for (int species = 1; species < SpeciesCount; ++species) {
        std::string reason;
        const auto sprite = ChooseFollowerSprite(image, species, reason);
        // The result is dereferenced next, so a species with no sprite stops the test and reports
        // the reason.
        ASSERT_TRUE(sprite) << SpeciesName(species) << ": " << reason;
        EXPECT_EQ(static_cast<std::uint8_t>(*sprite), fixtures::ProposedSprite(species))
            << SpeciesName(species);
    }
    // Ivysaur has no look of its own and shares Bulbasaur's, and Lapras appears as Seel: the text
    // names the sprite shown, not the species.
    EXPECT_EQ(PartnerLook(image, Named("Bulbasaur")), "Bulbasaur");
    EXPECT_EQ(PartnerLook(image, Named("Ivysaur")), "Bulbasaur");
    EXPECT_EQ(PartnerLook(image, Named("Charmander")), "a monster");
    EXPECT_EQ(PartnerLook(image, Named("Lapras")), "Seel");
    EXPECT_EQ(CurrentPartnerLook(image), "Pikachu");
}

TEST(YellowPartner, TheIconsComeFromTheRom) {
    // An icon another hack changed is the game's: Charmander (No. 4, low nybble) as a bird.
    TBytes rom = Release();
    // The mask keeps the high nybble, so the low one, Charmander's, is all that changes.
    rom[0x719BB] = static_cast<std::uint8_t>((rom[0x719BB] & 0xF0) | 0x4);
    std::string reason;
    EXPECT_EQ(ChooseFollowerSprite(TRomImage(rom), Named("Charmander"), reason),
              TFollowerSprite::Bird);
    // A value that is no icon gives no sprite at all, and the reason names the species, the offset
    // and the value found.
    rom[0x719BB] = static_cast<std::uint8_t>((rom[0x719BB] & 0xF0) | 0xC);
    EXPECT_EQ(ChooseFollowerSprite(TRomImage(rom), Named("Charmander"), reason), std::nullopt);
    EXPECT_EQ(reason, "Charmander's party icon at 0x719BB is 0xC, which is no icon");
}

// ---- another hack's bytes -------------------------------------------------------------------

struct TForeign {
    // Becomes the test's name once spaces and punctuation are removed, so the rows must still
    // differ after that.
    const char* what;
    std::size_t at;
    std::uint8_t value;
    TPartnerPart part;
    // Compared in full, so a change of wording or of an offset in the messages has to be made here
    // too.
    const char* message;
    std::vector<TPartnerPart> alsoLeft; // parts that depend on it
};

// clang-format off
const TForeign Foreign[] = {
    {"identity", 0xFD0E4, 0x12, TPartnerPart::Identity,
     "The partner checks were left as they are: the species compared at 0xFCE29 and 0xFD0E4 "
     "were not written by this editor.", {TPartnerPart::Cries}},
    {"sprite block", 0xFF400, 0xAA, TPartnerPart::Sprite,
     "The follower's sprite was left as it is: bank 0x3F's free space at 0xFF300 holds bytes "
     "this editor did not write.", {}},
    {"sprite frame", 0xFD8AB, 0x00, TPartnerPart::Sprite,
     "The follower's sprite was left as it is: the byte at 0xFD8AB is 0x00, not 0x11.", {}},
    {"sprite entry", 0x14399, 0x00, TPartnerPart::Sprite,
     "The follower's sprite was left as it is: the follower's sprite table entry at 0x14399 "
     "and LoadPikachuSpriteIntoVRAM at 0xFD8AB were not written by this editor.", {}},
    {"talk routine space", 0xFF2A0, 0x01, TPartnerPart::Talk,
     "Talking to the partner was left as it is: bank 0x3F's free space at 0xFF270 holds bytes "
     "this editor did not write.", {}},
    {"emotion table", 0xFCF5A, 0x00, TPartnerPart::Talk,
     "Talking to the partner was left as it is: the byte at 0xFCF5A is 0x00, not 0x8D.", {}},
    {"a cry", 0x56428, 0x00, TPartnerPart::Cries,
     "The partner's cries were left as they are: the call at 0x56428 was not written by this "
     "editor.", {}},
    {"catch's cry", 0xF4015, 0x12, TPartnerPart::CatchCry,
     "Oak's catch's cry was left as it is: the byte at 0xF4015 is 0x12, not 0x04.", {}},
    {"a granny text", 0xAE912, 0x80, TPartnerPart::GrannyTexts,
     "The Celadon granny's texts were left as they are: _CeladonMansion1Text6 at 0xAE910 "
     "holds text this editor did not write.", {}},
    {"bank 0x2A's free space", 0xABB90, 0x01, TPartnerPart::OakText,
     "Oak's lab text was left as it is: bank 0x2A's free space at 0xABB86 holds bytes this "
     "editor did not write.", {}},
    {"a far pointer", 0x5C219, 0x00, TPartnerPart::HikerTexts,
     "The Museum hiker's texts were left as they are: the far pointer at 0x5C218 leads "
     "neither to _Museum2FPikachuText2 nor to its copy at 0xABC92.", {}},
    {"the guide's branch", 0x5C3D9, 0x00, TPartnerPart::GymGuide,
     "The Pewter Gym guide's advice was left as it is: the branch at 0x5C3D8 is not the "
     "release's.", {}},
};
// clang-format on

class ForeignBytes : public testing::TestWithParam<TForeign> {};

// Runs with Bulbasaur and with Pikachu, since an unknown byte must be kept even when the write
// would only bring the release back.
TEST_P(ForeignBytes, ArePartOfNoWriteAndNamedWhileTheRestIsWritten) {
    const TForeign& foreign = GetParam();
    TBytes theirs = Release();
    theirs[foreign.at] = foreign.value;
    for (const char* name : {"Bulbasaur", "Pikachu"}) {
        TBytes rom = Following(theirs, name);
        const TPartnerWrites writes = Write(rom);
        EXPECT_EQ(rom[foreign.at], foreign.value);
        for (const TPartnerWrite& write : writes.parts) {
            if (write.part == foreign.part) {
                EXPECT_FALSE(write.written);
                // The rest of the results fall into two groups. Independent parts must be written
                // in both runs; dependent ones are checked with Bulbasaur alone, where they must
                // be left. With Pikachu nothing is claimed about them.
                EXPECT_EQ(write.message, foreign.message);
            } else if (std::find(foreign.alsoLeft.begin(), foreign.alsoLeft.end(), write.part) ==
                       foreign.alsoLeft.end()) {
                EXPECT_TRUE(write.written) << name << ": " << write.message;
            } else if (std::string(name) != "Pikachu") {
                EXPECT_FALSE(write.written) << name;
            }
        }
        // Nothing of the part left alone changed.
        TRomImage before(Following(theirs, name));
        const auto state = ReadYellowPartner(before, TGameVersion::Yellow);
        EXPECT_EQ(state[static_cast<std::size_t>(foreign.part)].status, TPartnerStatus::LeftAlone);
    }
}

INSTANTIATE_TEST_SUITE_P(YellowPartner, ForeignBytes, testing::ValuesIn(Foreign),
                         [](const testing::TestParamInfo<TForeign>& info) {
                             // GoogleTest accepts letters, digits and underscores in a name, so
                             // "catch's cry" becomes "catchscry". The cast matters because isalnum
                             // is undefined for negative char values.
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

TEST(YellowPartner, ALeftAlonePartKeepsEveryByte) {
    // The block holds another hack's tiles: a doubled sprite would have gone there.
    TBytes theirs = Release();
    // The last byte of the block: 0xFF300 + 384 - 1 = 0xFF47F. One foreign byte at the very end
    // must be enough to hold back the whole sprite.
    theirs[0xFF47F] = 0x01;
    TBytes rom = Following(theirs, "Bulbasaur");
    Write(rom);
    const TBytes before = Following(theirs, "Bulbasaur");
    // Covers the table entry and the pointers and bank in the loading code. Changing some of these
    // without the block would point the game at tiles that were not written.
    for (std::size_t at : {0x14399, 0x1439A, 0x1439C, 0xFD8AC, 0xFD8AD, 0xFD8B0, 0xFD8B9, 0xFD8C4})
        EXPECT_EQ(rom[at], before[at]) << std::hex << at;
    EXPECT_EQ(At(rom, 0xFF300, 384), At(before, 0xFF300, 384));
}

// ---- the partner, the catch and the file ----------------------------------------------------

TEST(YellowPartner, OaksCatchHasItsOwnCryWhateverFollows) {
    for (const char* follower : {"Pikachu", "Bulbasaur"}) {
        TBytes rom = Following(Release(), follower);
        // 0x18F19 holds the species Oak catches. The cry depends on it and not on the follower:
        // 0xFF for Rattata, 0x04 for Pikachu.
        rom[0x18F19] = SpeciesToIndex(Named("Rattata"));
        Write(rom);
        EXPECT_EQ(rom[0xF4015], 0xFF) << follower;
        // Goes on from the bytes just written, so the 0xFF stored above must be recognised and
        // turned back.
        rom[0x18F19] = SpeciesToIndex(Named("Pikachu"));
        Write(rom);
        EXPECT_EQ(rom[0xF4015], 0x04) << follower;
    }
}

TEST(YellowPartner, NoSpeciesAndMissingnoAreNoPartner) {
    struct TCase {
        std::uint8_t following;
        const char* refusal;
    };
    // The byte is one more than the index: 0x00 therefore names nothing, and 0x01 is index 0,
    // Missingno. Each has its own refusal.
    const TCase cases[] = {
        {0x00, "The game cannot follow the partner: the Following Pok\xC3\xA9mon's byte names no "
               "species."},
        {0x01, "The game cannot follow the partner: Missingno. has no entry in the game's species "
               "tables."},
    };
    for (const TCase& c : cases) {
        TBytes rom = Release();
        rom[0xFCDC9] = c.following;
        // Gives the catch's cry something to change, to show that it is still written when the
        // partner is refused.
        rom[0x18F19] = SpeciesToIndex(Named("Rattata"));
        const TBytes before = rom;
        const TPartnerWrites writes = Write(rom);
        EXPECT_EQ(writes.refusal, c.refusal);
        // Oak's catch's cry is the catch's own business.
        EXPECT_EQ(Differences(before, rom), std::vector<std::size_t>{0xF4015});
    }
}

TEST(YellowPartner, AShortFileIsNeverGrownAndWhatItLacksIsNamed) {
    // It ends after the following site, before the partner checks.
    TBytes rom(Release().begin(), Release().begin() + 0xFCE00);
    rom = Following(rom, "Bulbasaur");
    const TPartnerWrites writes = Write(rom);
    // The size stays as it was, unlike a write of the opening values, which grows a short image.
    EXPECT_EQ(rom.size(), 0xFCE00u);
    EXPECT_FALSE(Result(writes, TPartnerPart::Identity).written);
    EXPECT_EQ(Result(writes, TPartnerPart::Identity).message,
              "The partner checks were left as they are: the file ends before 0xFCE28.");
    EXPECT_EQ(Result(writes, TPartnerPart::Talk).message,
              "Talking to the partner was left as it is: the file ends before 0xFCF58.");
    // The hiker's texts lie well inside the file and are written. The cries' calls checked earlier
    // do too, yet they are held back because they depend on the species checks.
    EXPECT_TRUE(Result(writes, TPartnerPart::HikerTexts).written);
    EXPECT_FALSE(Result(writes, TPartnerPart::Cries).written);
}

TEST(YellowPartner, ReadsAndNamesForTheUser) {
    // For a version other than Yellow there are no parts to read or write and the bytes stay as
    // they are.
    EXPECT_TRUE(
        ReadYellowPartner(TRomImage(fixtures::BuildRom(TGameVersion::Red)), TGameVersion::Red)
            .empty());
    TBytes red = fixtures::BuildRom(TGameVersion::Red);
    TRomImage image(red);
    EXPECT_TRUE(WriteYellowPartner(image, TGameVersion::Red).parts.empty());
    EXPECT_EQ(image.Bytes(), red);
    EXPECT_TRUE(PartnerWritableSites(TGameVersion::Blue).empty());

    EXPECT_EQ(PartnerStatusName(TPartnerStatus::Release), "release");
    EXPECT_EQ(PartnerStatusName(TPartnerStatus::FollowsPartner), "follows the partner");
    EXPECT_EQ(PartnerStatusName(TPartnerStatus::LeftAlone), "left alone");
    // A set drops duplicates, so having as many keys as parts proves that the keys are distinct.
    std::set<std::string_view> keys;
    for (TPartnerPart part : PartnerParts) {
        keys.insert(PartnerPartKey(part));
        EXPECT_FALSE(PartnerPartName(part).empty());
    }
    EXPECT_EQ(keys.size(), PartnerParts.size());
    EXPECT_EQ(Statuses(Release()), std::vector<TPartnerStatus>(9, TPartnerStatus::Release));
}

} // namespace
