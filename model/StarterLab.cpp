// SPDX-License-Identifier: GPL-3.0-or-later
#include "StarterLab.h"

#include "GameText.h"
#include "Species.h"
#include "StarterSites.h"
#include "detail/SiteBytes.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace gauntry {

namespace {

using TBytes = std::vector<std::uint8_t>;

// Being constexpr, the reference can be used in the array sizes and static_asserts below, which
// tie the offsets to the bytes composed here.
constexpr const TStarterLabOffsets& L = LabOffsets;

// ---- game text ----------------------------------------------------------------------------

constexpr std::string_view Question = "So! You want the";
// Four characters shorter than the full question; the short form also drops the type word and the
// "POKéMON" line.
constexpr std::string_view ShortQuestion = "So! You want";
constexpr std::string_view PokeMon = "MON,"; // after the byte that prints "POKé"

// UTF-8 for the user's messages, split where a letter would extend the escape.
// clang-format off
constexpr std::string_view Pokedex = "Pok\xC3\xA9" "dex";
constexpr std::string_view PokeBall = "Pok\xC3\xA9" "Ball";
constexpr std::string_view PokedexPage = "Pok\xC3\xA9" "dex page";
// clang-format on

struct TTypeWord {
    std::uint8_t type;
    std::string_view word;
};

// Oak's word for each first type: the release says "plant" for GRASS.
constexpr std::array<TTypeWord, 15> TypeWords = {{
    {0x00, "normal"},
    {0x01, "fighting"},
    {0x02, "flying"},
    {0x03, "poison"},
    {0x04, "ground"},
    {0x05, "rock"},
    {0x07, "bug"},
    {0x08, "ghost"},
    {0x14, "fire"},
    {0x15, "water"},
    {0x16, "plant"},
    {0x17, "electric"},
    {0x18, "psychic"},
    {0x19, "ice"},
    {0x1A, "dragon"},
}};

// One composer for the release's constant texts and for the texts written, so that the
// release's starters give the release's bytes back.
template <std::size_t N> struct TFixedBytes {
    // The buffer starts as zeros and has no bounds check of its own. The release's texts are built
    // in constant evaluation, where a write past N stops the build.
    std::array<std::uint8_t, N> bytes{};
    std::size_t size = 0;
    constexpr void Put(std::uint8_t byte) { bytes[size++] = byte; }
    // Each character becomes one game byte, so the length of the text is also its length in the
    // ROM. The size sums of the question texts rest on this.
    constexpr void Put(std::string_view ascii) {
        for (char c : ascii)
            Put(GameChar(c));
    }
};

// The run-time counterpart of TFixedBytes: it has the same Put calls, so PutQuestion works with
// either, but it grows as needed because names from the ROM vary in length.
struct TByteList {
    TBytes bytes;
    void Put(std::uint8_t byte) { bytes.push_back(byte); }
    void Put(std::string_view ascii) {
        for (char c : ascii)
            Put(GameChar(c));
    }
    // For bytes already in the game's encoding, such as a name read from the ROM; sending them
    // through GameChar would encode them twice.
    void Put(const TBytes& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
};

// `00` "So! You want the" `4F` "<word> " `54` "MON," `55` "<NAME>?" `57`
template <typename TSink, typename TName>
constexpr void PutQuestion(TSink& out, std::string_view word, const TName& name) {
    // The fixed parts take 27 bytes, to which the word and the name are added: "fire" and
    // "CHARMANDER" make 27 + 4 + 10 = 41. The name may be ASCII text or raw game bytes; the sink's
    // overloads tell them apart.
    out.Put(TextStart);
    out.Put(Question);
    out.Put(TextLine);
    out.Put(word);
    out.Put(GameChar(' '));
    out.Put(TextPoke);
    out.Put(PokeMon);
    out.Put(TextContinue);
    out.Put(name);
    out.Put(GameChar('?'));
    out.Put(TextDone);
}

// `00` "So! You want" `4F` "<NAME>?" `57`
template <typename TSink, typename TName> void PutShortQuestion(TSink& out, const TName& name) {
    // The fixed parts take 16 bytes, so a name of ten letters gives 26. That is below the shortest
    // full text, which has 27 fixed bytes and a word of at least three letters.
    out.Put(TextStart);
    out.Put(ShortQuestion);
    out.Put(TextLine);
    out.Put(name);
    out.Put(GameChar('?'));
    out.Put(TextDone);
}

// Three far-text commands of four bytes each: the command, the address low byte first, and the
// bank.
constexpr std::int32_t PointerBytes = 3 * 4;
constexpr std::int32_t TextRegionSize = PointerBytes + L.oakTextBlockSize;
// Each far pointer names one bank for the whole of its text, so the first and the last byte of the
// block must both lie in that bank.
static_assert(BankOf(L.oakTextBlock) == L.oakTextBank &&
              BankOf(L.oakTextBlock + L.oakTextBlockSize - 1) == L.oakTextBank);

// Takes an offset in the ROM file and splits it into the bank and the address within it, in the
// order the far-text command holds them.
template <typename TSink> constexpr void PutFarPointer(TSink& out, std::int32_t offset) {
    out.Put(FarText);
    out.Put(Low(BankAddress(offset)));
    out.Put(High(BankAddress(offset)));
    out.Put(static_cast<std::uint8_t>(BankOf(offset)));
}

// ---- the release's bytes ------------------------------------------------------------------

constexpr std::uint8_t Bulbasaur = IndexTable[1];
constexpr std::uint8_t Charmander = IndexTable[4];
constexpr std::uint8_t Squirtle = IndexTable[7];

// 0x3E, first shown; the cycle; 0xFE and a compare, three times.
// clang-format off
constexpr std::array<std::uint8_t, 11> RedTitle = {
    0x3E, Charmander,   Charmander, Squirtle, Bulbasaur,
    0xFE, Charmander,   0xFE, Squirtle,   0xFE, Bulbasaur};
// Blue shows Squirtle first and has the first two of the cycle the other way round, but its
// compares keep Red's order. TitleBytes follows the same rule.
constexpr std::array<std::uint8_t, 11> BlueTitle = {
    0x3E, Squirtle,     Squirtle, Charmander, Bulbasaur,
    0xFE, Charmander,   0xFE, Squirtle,   0xFE, Bulbasaur};
// clang-format on

struct TReleaseQuestion {
    std::string_view word;
    std::string_view name;
};
// The order is that of the three balls, and so of the three far pointers. It must agree with the
// order of the starters given to WriteStarterLab.
constexpr std::array<TReleaseQuestion, 3> ReleaseQuestions = {{
    {"fire", "CHARMANDER"},
    {"water", "SQUIRTLE"},
    {"plant", "BULBASAUR"},
}};

// The three far pointers, then the block: the release's three texts fill it exactly.
constexpr std::array<std::uint8_t, TextRegionSize> MakeReleaseTexts() {
    // Two buffers are filled side by side, because the pointers come first in the region but
    // depend on where each text starts in the block.
    TFixedBytes<TextRegionSize> texts;
    TFixedBytes<L.oakTextBlockSize> block;
    for (const TReleaseQuestion& question : ReleaseQuestions) {
        // The pointer has to be put before its text is added, while block.size is still the start
        // of that text: 0, then 41, then 81.
        PutFarPointer(texts, L.oakTextBlock + static_cast<std::int32_t>(block.size));
        PutQuestion(block, question.word, question.name);
    }
    for (std::uint8_t byte : block.bytes)
        texts.Put(byte);
    return texts.bytes;
}
constexpr auto ReleaseTexts = MakeReleaseTexts();
static_assert(ReleaseTexts[PointerBytes + 41 + 40] == TextStart &&
                  ReleaseTexts[TextRegionSize - 1] == TextDone,
              "the release's texts are 41, 40 and 41 bytes, back to back to the block's end");

constexpr std::uint16_t OwnedFlags = 0xD2F7; // bit (number - 1) % 8 of byte (number - 1) / 8
// 19 bytes hold 152 flags, one more than there are numbers, which is why RoutineNumbers checks the
// number as well as the address.
constexpr int OwnedFlagsSize = 19;
constexpr std::array<std::uint8_t, 5> ShowDexPage = {0x3E, 0x3D, 0xCD, 0x6D, 0x3E}; // the predef

// StarterDex owns No. 1, 2, 4 and 7 for the page; the routine's space is free.
// clang-format off
constexpr std::array<std::uint8_t, 15> ReleaseStarterDex = {
    0x3E, 0x4B,                                 // ld a,%01001011
    0xEA, Low(OwnedFlags), High(OwnedFlags),    // ld (OwnedFlags),a
    ShowDexPage[0], ShowDexPage[1], ShowDexPage[2], ShowDexPage[3], ShowDexPage[4],
    0xAF,                                       // xor a
    0xEA, Low(OwnedFlags), High(OwnedFlags),    // ld (OwnedFlags),a
    0xC9};                                      // ret
// clang-format on
static_assert(ReleaseStarterDex.size() == static_cast<std::size_t>(L.starterDexSize));
static_assert(BankOf(L.starterDex) == BankOf(L.routine), "a plain jump reaches the routine");
// Three instruction pairs of five bytes set the flags, five bytes show the page, three more pairs
// clear the flags and one byte returns: 15 + 5 + 15 + 1 = 36.
static_assert(3 * 5 + ShowDexPage.size() + 3 * 5 + 1 == static_cast<std::size_t>(L.routineSize));

// ---- regions --------------------------------------------------------------------------------

struct TSpan {
    // A span covers the bytes from offset up to, but not including, offset + size.
    std::int32_t offset;
    std::int32_t size;
};

// Each region's bytes are these spans in this order, framing included.
std::vector<TSpan> SpansOf(TLabRegion region) {
    // ReadRegion and WriteRegion both walk this list, so its order fixes the index of each byte in
    // a region. TitleBytes, LayOutQuestions and DexBytes compose in the same order; a change here
    // must be made there too.
    switch (region) {
    case TLabRegion::TitleScreen:
        // The spans start one byte early to take in the instruction byte in front. The 11 bytes
        // are then the first frame and species, the cycle at 2 to 4, and the compared species at
        // 6, 8 and 10.
        return {{L.titleFirstShown - 1, 2},
                {L.titleCycle, 3},
                {L.titleCompares[0] - 1, 2},
                {L.titleCompares[1] - 1, 2},
                {L.titleCompares[2] - 1, 2}};
    case TLabRegion::OakTexts:
        return {{L.oakTextPointers[0], 4},
                {L.oakTextPointers[1], 4},
                {L.oakTextPointers[2], 4},
                {L.oakTextBlock, L.oakTextBlockSize}};
    case TLabRegion::PokedexPage:
        break;
    }
    // The 15 bytes of StarterDex come first and the 36 of the routine after them, 51 in all, so
    // the routine starts at index starterDexSize.
    return {{L.starterDex, L.starterDexSize}, {L.routine, L.routineSize}};
}

std::string Hex(std::int64_t offset) {
    return detail::Hex(static_cast<unsigned long long>(offset));
}

std::string HexByte(std::uint8_t byte) {
    return detail::Hex(byte, 2);
}

std::string EndsBefore(std::int32_t offset) {
    return "the file ends before " + Hex(offset);
}

std::string Possessive(int position) {
    return std::string(SpeciesName(position)) + "'s";
}

// The region's bytes, or why there are none.
std::optional<TBytes> ReadRegion(const TRomImage& image, TLabRegion region, std::string& reason) {
    // Reading goes on after a gap, since the spans need not be in rising order and the message
    // should name the lowest offset that is missing.
    TBytes bytes;
    std::optional<std::int32_t> missing;
    for (const TSpan& span : SpansOf(region))
        for (std::int32_t at = span.offset; at < span.offset + span.size; ++at) {
            if (const auto byte = image.ReadByte(at))
                bytes.push_back(*byte);
            else if (!missing || at < *missing)
                missing = at;
        }
    // One missing byte discards the whole region. Callers may therefore index a region they
    // receive without checking its length.
    if (missing) {
        reason = EndsBefore(*missing);
        return std::nullopt;
    }
    return bytes;
}

// The bytes must be as many as the region's spans cover, in the order of SpansOf. Framing bytes
// are written along with the rest, but Classify has already found them to hold these values.
void WriteRegion(TRomImage& image, TLabRegion region, const TBytes& bytes) {
    std::size_t next = 0;
    for (const TSpan& span : SpansOf(region))
        for (std::int32_t at = span.offset; at < span.offset + span.size; ++at)
            image.WriteByte(at, bytes[next++]);
}

// ---- what the ROM says of a species ---------------------------------------------------------

struct TSpeciesFacts {
    // The name is in the game's own encoding, ready to be put into a text. The word is a view into
    // TypeWords, which lasts as long as the program.
    TBytes name;
    std::string_view word;
    int dexNumber = 0;
};

// Each reader returns why the ROM's value cannot be used, or nothing.
std::string ReadDexNumber(const TRomImage& image, int position, int& number) {
    // SpeciesToIndex throws on a position out of range, so callers pass only real positions.
    const std::uint8_t index = SpeciesToIndex(position);
    // The number table has no entry for index 0: it starts at index 1, and the subtraction below
    // would reach the byte in front of it.
    if (index == 0)
        return std::string(SpeciesName(position)) + " has no entry in the game's species tables";
    const std::int32_t at = L.dexNumbers + index - 1;
    const auto byte = image.ReadByte(at);
    if (!byte)
        return EndsBefore(at);
    // Later steps count from number - 1, to find a base stats record and an owned flag. A zero or
    // a number past the last would lead them outside their tables.
    if (*byte == 0 || *byte > DexNumberCount)
        return Possessive(position) + " " + std::string(Pokedex) + " number at " + Hex(at) +
               " is " + std::to_string(*byte) + ", not 1 to 151";
    number = *byte;
    return {};
}

std::string ReadName(const TRomImage& image, int position, TBytes& name) {
    return ReadGameName(image, TGameVersion::Red, position, name);
}

std::string ReadTypeWord(const TRomImage& image, int position, int dexNumber,
                         std::string_view& word) {
    // Mew's record is kept apart from the others. The rest lie in order of number, so number 4 has
    // its record at baseStats plus three times baseStatsSize. The number must have passed
    // ReadDexNumber.
    const std::int32_t record = dexNumber == DexNumberCount
                                    ? L.mewBaseStats
                                    : L.baseStats + L.baseStatsSize * (dexNumber - 1);
    const std::int32_t at = record + L.firstType;
    const auto byte = image.ReadByte(at);
    if (!byte)
        return EndsBefore(at);
    // The type values have gaps, at 0x06 and from 0x09 to 0x13. A byte from a gap matches no entry
    // and ends in the message below.
    for (const TTypeWord& type : TypeWords)
        if (type.type == *byte) {
            word = type.word;
            return {};
        }
    return Possessive(position) + " first type at " + Hex(at) + " is " + HexByte(*byte) +
           ", which is no type";
}

// The order matters: the type word is found through the number read first. The first problem stops
// the chain and leaves the later facts unset, so use them only when the returned text is empty.
std::string ReadFacts(const TRomImage& image, int position, TSpeciesFacts& facts) {
    std::string problem = ReadDexNumber(image, position, facts.dexNumber);
    if (problem.empty())
        problem = ReadName(image, position, facts.name);
    if (problem.empty())
        problem = ReadTypeWord(image, position, facts.dexNumber, facts.word);
    return problem;
}

// ---- what this editor writes ------------------------------------------------------------

TBytes TitleBytes(TGameVersion version, const std::array<std::uint8_t, 3>& s) {
    // `s` holds the index bytes in ball order. Blue swaps the first two where they are shown,
    // never where they are compared. With the release's starters this gives RedTitle or BlueTitle
    // back byte for byte.
    const bool blue = version == TGameVersion::Blue;
    const std::uint8_t first = blue ? s[1] : s[0];
    const std::uint8_t second = blue ? s[0] : s[1];
    return {0x3E, first, first, second, s[2], 0xFE, s[0], 0xFE, s[1], 0xFE, s[2]};
}

const std::array<std::uint8_t, 11>& ReleaseTitle(TGameVersion version) {
    return version == TGameVersion::Blue ? BlueTitle : RedTitle;
}

struct TQuestionForms {
    TBytes full;
    TBytes brief;
};

// Both forms are made for each species, because which one is used depends on the lengths of all
// three texts together.
TQuestionForms Forms(const TSpeciesFacts& facts) {
    TByteList full;
    PutQuestion(full, facts.word, facts.name);
    TByteList brief;
    PutShortQuestion(brief, facts.name);
    return {full.bytes, brief.bytes};
}

// The far pointers, then the block; empty when the texts cannot fit, which three names of at
// most ten letters in the short form always do.
TBytes LayOutQuestions(const std::array<TQuestionForms, 3>& forms) {
    std::array<bool, 3> brief{};
    // Gives the length of the form currently chosen for a text, so the loop's sum follows each
    // change of `brief`.
    const auto length = [&](std::size_t i) {
        return brief[i] ? forms[i].brief.size() : forms[i].full.size();
    };
    const auto size = static_cast<std::size_t>(L.oakTextBlockSize);
    // Each pass shortens one text, so there are at most three. Three full texts of 45 bytes, from
    // words of eight letters and names of ten, make 135 against a block of 122; with the first at
    // 26 bytes the sum is 116 and all fit.
    while (length(0) + length(1) + length(2) > size) {
        // A full text is always longer than any short one: the longest full one goes short,
        // the first of equals first.
        std::optional<std::size_t> longest;
        for (std::size_t i = 0; i < 3; ++i)
            if (!brief[i] && (!longest || length(i) > length(*longest)))
                longest = i;
        if (!longest)
            return {};
        brief[*longest] = true;
    }

    TByteList region;
    TBytes block;
    for (std::size_t i = 0; i < 3; ++i) {
        // As in MakeReleaseTexts, the pointer is made before its text joins the block, while
        // block.size() is still the start of that text.
        PutFarPointer(region, L.oakTextBlock + static_cast<std::int32_t>(block.size()));
        const TBytes& text = brief[i] ? forms[i].brief : forms[i].full;
        block.insert(block.end(), text.begin(), text.end());
    }
    // The rest of the block is filled, so nothing of a longer earlier text remains. It also makes
    // the result depend on the three texts alone, which lets TTextSearch compare whole blocks.
    block.resize(size, TextEnd);
    region.Put(block);
    return region.bytes;
}

TBytes DexBytes(std::array<int, 3> numbers) {
    // Only the comparison uses the sorted copy, so 4, 7, 1 is also recognised as the release's
    // set. The routine keeps the order given.
    std::array<int, 3> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    TBytes bytes;
    if (sorted == std::array<int, 3>{1, 4, 7}) {
        // The release's own StarterDex already shows these three.
        bytes.assign(ReleaseStarterDex.begin(), ReleaseStarterDex.end());
        // The routine's space goes back to zeros, so choosing the release's starters again removes
        // an earlier routine and Classify reports the release.
        bytes.resize(bytes.size() + static_cast<std::size_t>(L.routineSize), 0x00);
        return bytes;
    }
    const std::uint16_t routine = BankAddress(L.routine);
    // StarterDex becomes a jump of three bytes, address low byte first, and the rest of its 15
    // bytes are zeros that the jump passes over.
    bytes = {0xC3, Low(routine), High(routine)};
    bytes.resize(static_cast<std::size_t>(L.starterDexSize), 0x00);
    // The predef may change every register, so hl is loaded again for each reset.
    const auto flags = [&](std::uint8_t operation) {
        // For number 150 the flag is bit 5 of byte 18, at 0xD2F7 + 18 = 0xD309. The bytes are 0x21
        // 0x09 0xD3 0xCB and then 0xEE to set or 0xAE to clear. A number given twice just repeats
        // its instruction.
        for (int number : numbers) {
            const auto address = static_cast<std::uint16_t>(OwnedFlags + (number - 1) / 8);
            const auto bit = static_cast<std::uint8_t>((number - 1) % 8);
            bytes.insert(bytes.end(), {0x21, Low(address), High(address), 0xCB,
                                       static_cast<std::uint8_t>(operation | bit << 3)});
        }
    };
    // The flags must be set before the page is shown and cleared after it, as the release's
    // StarterDex does with its single byte.
    flags(0xC6); // set b,(hl)
    bytes.insert(bytes.end(), ShowDexPage.begin(), ShowDexPage.end());
    flags(0x86); // res b,(hl)
    // StarterDex jumps to the routine and does not call it, so this return goes straight to
    // StarterDex's caller.
    bytes.push_back(0xC9);
    return bytes;
}

// The Pokédex numbers our routine sets, if the bytes are shaped like it.
std::optional<std::array<int, 3>> RoutineNumbers(const TBytes& region) {
    // Only the three instruction pairs that set flags are decoded. Classify then rebuilds the
    // region from the numbers and compares all of it, so the page call, the resets and the return
    // need no check here.
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(L.starterDexSize) + 5 * i;
        // The mask 0xC7 leaves out the three bits that hold the flag's bit number, so the
        // instruction matches for any bit: 0xEE & 0xC7 is 0xC6.
        if (region[at] != 0x21 || region[at + 3] != 0xCB || (region[at + 4] & 0xC7) != 0xC6)
            return std::nullopt;
        const int address = region[at + 1] | region[at + 2] << 8;
        if (address < OwnedFlags || address >= OwnedFlags + OwnedFlagsSize)
            return std::nullopt;
        // The reverse of the sums in DexBytes: address 0xD309 and bit 5 give 18 * 8 + 5 + 1 = 150.
        numbers[i] = (address - OwnedFlags) * 8 + ((region[at + 4] >> 3) & 7) + 1;
        // Bit 7 of the last flag byte would give 152, which lies within the address range but is
        // no Pokédex number.
        if (numbers[i] > DexNumberCount)
            return std::nullopt;
    }
    return numbers;
}

// ---- telling our texts apart ----------------------------------------------------------------

// Every species' two texts as the ROM's tables give them, each pair once.
std::vector<std::pair<int, TQuestionForms>> EveryQuestion(const TRomImage& image) {
    std::vector<std::pair<int, TQuestionForms>> all;
    for (int position = 0; position < SpeciesCount; ++position) {
        TSpeciesFacts facts;
        // A species whose number, name or type cannot be read is passed over. Render refuses it
        // for the same reason, so no text of ours can name it.
        if (!ReadFacts(image, position, facts).empty())
            continue;
        TQuestionForms forms = Forms(facts);
        // Species with the same name and type word give the same bytes; keeping one of them spares
        // the search from trying equal texts again.
        const bool known = std::any_of(all.begin(), all.end(), [&](const auto& entry) {
            return entry.second.full == forms.full && entry.second.brief == forms.brief;
        });
        if (!known)
            all.emplace_back(position, std::move(forms));
    }
    return all;
}

// BlockOnly means that the texts are ours but the far pointers are not the ones that go with them.
// Classify then blames the pointers in its message.
enum class TTextMatch { None, BlockOnly, Whole };

struct TTextSearch {
    // Both are references, so the list and the region must outlive the search, as the locals of
    // MatchOurTexts do.
    const std::vector<std::pair<int, TQuestionForms>>& forms;
    const TBytes& region;
    // Indices into `forms`, not species positions, since the list leaves species out.
    std::array<std::size_t, 3> chosen{};
    TTextMatch best = TTextMatch::None;

    bool HoldsAt(std::size_t at, const TBytes& text) const {
        // The subtraction is unsigned and needs `at` within the region. That holds because each
        // call starts where a text that fitted has ended.
        return region.size() - at >= text.size() &&
               std::equal(text.begin(), text.end(),
                          region.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Text `k` starts at `at`; a layout that fits the block is compared whole at the end.
    void Search(std::size_t k, std::size_t at) {
        if (best == TTextMatch::Whole)
            return;
        // Three texts in a row are not enough. They are laid out afresh to check that each has the
        // form LayOutQuestions would choose, and that the filling after them is right.
        if (k == 3) {
            const TBytes laid = LayOutQuestions(
                {forms[chosen[0]].second, forms[chosen[1]].second, forms[chosen[2]].second});
            if (laid.empty() ||
                !std::equal(laid.begin() + PointerBytes, laid.end(), region.begin() + PointerBytes))
                return;
            // A BlockOnly result does not end the search, so a later choice can still raise it to
            // Whole. The check at the top keeps a Whole result from being replaced.
            best = laid == region ? TTextMatch::Whole : TTextMatch::BlockOnly;
            return;
        }
        // All candidates are tried, not just the first that fits: two entries with one name but
        // different type words share their short text, yet may lead to different layouts.
        for (std::size_t c = 0; c < forms.size(); ++c) {
            chosen[k] = c;
            for (const TBytes* text : {&forms[c].second.full, &forms[c].second.brief})
                if (HoldsAt(at, *text))
                    Search(k + 1, at + text->size());
        }
    }
};

// The candidates come from the ROM's present names and types. If a species is renamed after its
// text was written, the old text is no longer recognised and the region is left alone.
TTextMatch MatchOurTexts(const TRomImage& image, const TBytes& region) {
    const auto forms = EveryQuestion(image);
    TTextSearch search{forms, region};
    search.Search(0, PointerBytes);
    return search.best;
}

// ---- classifying --------------------------------------------------------------------------

// The instructions before the title screen's species and the far-text commands before Oak's
// pointers; the Pokédex page has none that both the release and this editor keep.
std::vector<TFrame> FramesOf(TLabRegion region) {
    std::vector<TFrame> frames;
    if (region == TLabRegion::TitleScreen) {
        frames.push_back({L.titleFirstShown - 1, 0x3E});
        for (std::int32_t at : L.titleCompares)
            frames.push_back({at - 1, 0xFE});
    } else if (region == TLabRegion::OakTexts) {
        // Only the command byte frames a pointer. Its bank byte is not listed, but Classify still
        // compares it as part of the region.
        for (std::int32_t at : L.oakTextPointers)
            frames.push_back({at, FarText});
    }
    return frames;
}

// Only called once the region's bytes, framing included, were read.
std::string FramingReason(const TRomImage& image, const TFrame& frame) {
    const std::uint8_t found = *image.ReadByte(frame.offset);
    if (found == frame.expected)
        return {};
    return "the byte at " + Hex(frame.offset) + " is " + HexByte(found) + ", not " +
           HexByte(frame.expected);
}

TLabRegionState Classify(const TRomImage& image, TGameVersion version, TLabRegion region,
                         TBytes& bytes) {
    // LeftAlone is the starting point, and ReadRegion fills in the reason directly, so a region
    // that cannot be read is returned without further steps. In that case `bytes` is not touched.
    TLabRegionState state{region, TLabStatus::LeftAlone, {}};
    const auto read = ReadRegion(image, region, state.reason);
    if (!read)
        return state;
    bytes = *read;
    const auto found = [&](TLabStatus status) {
        state.status = status;
        return state;
    };
    const auto leftAlone = [&](std::string reason) {
        state.reason = std::move(reason);
        return state;
    };

    switch (region) {
    case TLabRegion::TitleScreen: {
        for (const TFrame& frame : FramesOf(region))
            if (auto reason = FramingReason(image, frame); !reason.empty())
                return leftAlone(std::move(reason));
        // The release's bytes depend on the version here, since Red and Blue show the first two
        // species in opposite order.
        const auto& release = ReleaseTitle(version);
        if (std::equal(release.begin(), release.end(), bytes.begin(), bytes.end()))
            return found(TLabStatus::Release);
        // The three compares hold the species in ball order in both versions. Rebuilding the title
        // from them and comparing all 11 bytes shows whether the first species and the cycle
        // agree.
        const std::array<std::uint8_t, 3> shown = {bytes[6], bytes[8], bytes[10]};
        const bool species = std::all_of(shown.begin(), shown.end(), [](std::uint8_t b) {
            return IndexToSpecies(b).has_value();
        });
        if (species && TitleBytes(version, shown) == bytes)
            return found(TLabStatus::FollowsStarters);
        return leftAlone("the species at " + Hex(L.titleFirstShown) + ", " + Hex(L.titleCycle) +
                         " to " + Hex(L.titleCycle + 2) + " and " + Hex(L.titleCompares[0]) +
                         " to " + Hex(L.titleCompares[2]) + " were not written by this editor");
    }
    case TLabRegion::OakTexts: {
        for (const TFrame& frame : FramesOf(region))
            if (auto reason = FramingReason(image, frame); !reason.empty())
                return leftAlone(std::move(reason));
        // This comes before the search and uses fixed names, so the release's texts are recognised
        // even in a ROM whose species have been renamed.
        if (std::equal(ReleaseTexts.begin(), ReleaseTexts.end(), bytes.begin(), bytes.end()))
            return found(TLabStatus::Release);
        const TTextMatch match = MatchOurTexts(image, bytes);
        if (match == TTextMatch::Whole)
            return found(TLabStatus::FollowsStarters);
        // The second test catches the release's own block behind changed pointers, also when
        // renamed species keep the search from finding it.
        if (match == TTextMatch::BlockOnly ||
            std::equal(ReleaseTexts.begin() + PointerBytes, ReleaseTexts.end(),
                       bytes.begin() + PointerBytes, bytes.end()))
            return leftAlone("the far pointers at " + Hex(L.oakTextPointers[0]) + ", " +
                             Hex(L.oakTextPointers[1]) + " and " + Hex(L.oakTextPointers[2]) +
                             " do not lead to the three texts of the block at " +
                             Hex(L.oakTextBlock));
        return leftAlone("the block at " + Hex(L.oakTextBlock) +
                         " holds text this editor did not write");
    }
    case TLabRegion::PokedexPage:
        break;
    }

    TBytes release(ReleaseStarterDex.begin(), ReleaseStarterDex.end());
    release.resize(release.size() + static_cast<std::size_t>(L.routineSize), 0x00);
    if (bytes == release)
        return found(TLabStatus::Release);
    // Numbers 1, 4 and 7 in a routine are not accepted: DexBytes gives the release's bytes for
    // them, which differ from any region holding a routine.
    const auto numbers = RoutineNumbers(bytes);
    if (numbers && DexBytes(*numbers) == bytes)
        return found(TLabStatus::FollowsStarters);
    const auto starterDexEnd = bytes.begin() + L.starterDexSize;
    const TBytes jump = DexBytes({151, 150, 149}); // any three but the release's
    // If StarterDex itself is the release's or our jump, the foreign bytes must be in the
    // routine's space, and the message points there. Otherwise it names StarterDex.
    if (std::equal(bytes.begin(), starterDexEnd, release.begin()) ||
        std::equal(bytes.begin(), starterDexEnd, jump.begin()))
        return leftAlone("bank 0x17's free space at " + Hex(L.routine) +
                         " holds bytes this editor did not write");
    return leftAlone("StarterDex at " + Hex(L.starterDex) +
                     " holds code this editor did not write");
}

// ---- writing ------------------------------------------------------------------------------

std::string Render(const TRomImage& image, TGameVersion version, TLabRegion region,
                   const std::array<int, 3>& balls, TBytes& bytes) {
    // The title needs only the index bytes, so it can be written even when the ROM's numbers,
    // names or types cannot be read. SpeciesToIndex throws on a ball without a species, which the
    // caller has ruled out.
    if (region == TLabRegion::TitleScreen) {
        bytes = TitleBytes(version, {SpeciesToIndex(balls[0]), SpeciesToIndex(balls[1]),
                                     SpeciesToIndex(balls[2])});
        return {};
    }
    if (region == TLabRegion::PokedexPage) {
        std::array<int, 3> numbers{};
        for (std::size_t i = 0; i < 3; ++i)
            if (auto problem = ReadDexNumber(image, balls[i], numbers[i]); !problem.empty())
                return problem;
        bytes = DexBytes(numbers);
        return {};
    }
    std::array<TQuestionForms, 3> forms;
    for (std::size_t i = 0; i < 3; ++i) {
        TSpeciesFacts facts;
        if (auto problem = ReadFacts(image, balls[i], facts); !problem.empty())
            return problem;
        forms[i] = Forms(facts);
    }
    bytes = LayOutQuestions(forms);
    // An empty layout is the sign that the texts do not fit; a layout that fits always has its
    // pointers.
    return bytes.empty() ? "the three texts do not fit the block at " + Hex(L.oakTextBlock)
                         : std::string();
}

// The entry points below ask this first and return an empty list for any other version, before the
// offsets are used.
bool IsRedOrBlue(TGameVersion version) {
    return version == TGameVersion::Red || version == TGameVersion::Blue;
}

} // namespace

std::string_view LabStatusName(TLabStatus status) {
    switch (status) {
    case TLabStatus::Release:
        return "release";
    case TLabStatus::FollowsStarters:
        return "follows the starters";
    // Leaving the switch gives the last name, so a value without a case also reads as "left
    // alone".
    case TLabStatus::LeftAlone:
        break;
    }
    return "left alone";
}

std::string_view LabRegionName(TLabRegion region) {
    switch (region) {
    case TLabRegion::TitleScreen:
        return "title screen";
    case TLabRegion::OakTexts:
        return "Oak's question texts";
    case TLabRegion::PokedexPage:
        break;
    }
    return PokedexPage;
}

std::string_view LabRegionKey(TLabRegion region) {
    switch (region) {
    case TLabRegion::TitleScreen:
        return "titleScreen";
    case TLabRegion::OakTexts:
        return "oakTexts";
    case TLabRegion::PokedexPage:
        break;
    }
    return "pokedexPage";
}

// The reason is a clause without a capital or a full stop; it is set after the colon and the stop
// is added here.
std::string LabLeftAloneMessage(TLabRegion region, std::string_view reason) {
    std::string message;
    switch (region) {
    case TLabRegion::TitleScreen:
        message = "The title screen was left as it is: ";
        break;
    case TLabRegion::OakTexts:
        message = "Oak's question texts were left as they are: ";
        break;
    case TLabRegion::PokedexPage:
        message = "The " + std::string(PokedexPage) + " was left as it is: ";
        break;
    }
    return message.append(reason) + ".";
}

// Gives one state for each region in the order of LabRegions and changes nothing. The bytes that
// Classify hands back are needed only when writing.
std::vector<TLabRegionState> ReadStarterLab(const TRomImage& image, TGameVersion version) {
    std::vector<TLabRegionState> states;
    if (!IsRedOrBlue(version))
        return states;
    for (TLabRegion region : LabRegions) {
        TBytes bytes;
        states.push_back(Classify(image, version, region, bytes));
    }
    return states;
}

std::vector<TLabWrite> WriteStarterLab(TRomImage& image, TGameVersion version,
                                       const std::array<int, 3>& starters) {
    std::vector<TLabWrite> results;
    if (!IsRedOrBlue(version))
        return results;

    std::array<int, 3> balls{};
    std::string noSpecies;
    const auto& sites = StarterSitesFor(version);
    for (std::size_t i = 0; i < 3; ++i) {
        const int given = starters[i];
        // A value outside the species range means that the ball keeps what the ROM holds, which is
        // read from its site. The starters' own sites are not written here.
        balls[i] = given >= 0 && given < SpeciesCount
                       ? given
                       : detail::ReadSpecies(image, sites[i].readSite);
        // Only the first ball without a species is named. All three regions describe the three
        // starters together, so one such ball keeps each of them from being written.
        if (balls[i] == NoSpecies && noSpecies.empty())
            noSpecies = std::string(PokeBall) + " " + std::to_string(i + 1) + " holds no species";
    }

    for (TLabRegion region : LabRegions) {
        TBytes current;
        const TLabRegionState state = Classify(image, version, region, current);
        // A region that is not ours reports its own reason first, even when a ball also lacks a
        // species.
        std::string problem = state.status == TLabStatus::LeftAlone ? state.reason : noSpecies;
        TBytes bytes;
        // Everything is composed before the first byte is written, so a problem leaves the region
        // as it was. It does not stop the other regions, which can still be written.
        if (problem.empty())
            problem = Render(image, version, region, balls, bytes);
        if (!problem.empty()) {
            results.push_back({region, false, LabLeftAloneMessage(region, problem)});
            continue;
        }
        WriteRegion(image, region, bytes);
        results.push_back({region, true, {}});
    }
    return results;
}

std::vector<TFrame> LabFramingBytes(TGameVersion version) {
    std::vector<TFrame> frames;
    if (!IsRedOrBlue(version))
        return frames;
    for (TLabRegion region : LabRegions) {
        const auto own = FramesOf(region);
        frames.insert(frames.end(), own.begin(), own.end());
    }
    // The regions are listed in their own order, so the frames are sorted to give callers rising
    // offsets.
    std::sort(frames.begin(), frames.end(),
              [](const TFrame& a, const TFrame& b) { return a.offset < b.offset; });
    return frames;
}

std::vector<std::int32_t> LabWritableSites(TGameVersion version) {
    std::vector<std::int32_t> sites;
    if (!IsRedOrBlue(version))
        return sites;
    // The title's frames are left out, although WriteRegion passes over them too, because their
    // values do not change.
    sites = {L.titleFirstShown, L.titleCycle, L.titleCycle + 1, L.titleCycle + 2};
    sites.insert(sites.end(), L.titleCompares.begin(), L.titleCompares.end());
    // Only the two address bytes can change. The command and the bank already hold the right
    // values in any region that Classify lets through.
    for (std::int32_t at : L.oakTextPointers)
        sites.insert(sites.end(), {at + 1, at + 2});
    for (const TSpan& span :
         {TSpan{L.oakTextBlock, L.oakTextBlockSize}, TSpan{L.starterDex, L.starterDexSize},
          TSpan{L.routine, L.routineSize}})
        for (std::int32_t at = span.offset; at < span.offset + span.size; ++at)
            sites.push_back(at);
    std::sort(sites.begin(), sites.end());
    return sites;
}

} // namespace gauntry
