// SPDX-License-Identifier: GPL-3.0-or-later
#include "YellowPartner.h"

#include "BaseStats.h"
#include "GameText.h"
#include "PartnerSprites.h"
#include "PartnerTexts.h"
#include "Species.h"
#include "YellowOpening.h"
#include "detail/SiteBytes.h"

#include <algorithm>
#include <optional>

namespace gauntry {

namespace {

using TBytes = std::vector<std::uint8_t>;

// Makes Yellow's code, sprite and texts treat the follower's species as the partner, part by part,
// and reports which parts it can touch. A part is handled as one byte string whose layout SpansOf
// gives: ReadSpans gathers it, ReleaseBytes and Render build what it may hold, and Classify
// compares. WriteYellowPartner writes a part when Classify recognises its bytes, and takes the
// species from the image, so a new follower must be stored there before the call. Span order, the
// order in which the renderers append bytes and the fixed positions NotOurs reads must stay in
// step.
constexpr const TYellowPartnerOffsets& P = PartnerOffsets;

constexpr int PikachuPosition = 25;
constexpr std::uint8_t PikachuByte = IndexTable[PikachuPosition];
constexpr std::uint8_t Compare = 0xFE;    // cp n
constexpr std::uint8_t LoadDe = 0x11;     // ld de, nn
constexpr std::uint8_t LoadBc = 0x01;     // ld bc, nn: here `lb bc, bank, tiles`
constexpr std::uint8_t SpriteHalf = 0xC0; // a sprite table entry's size: twelve tiles
// A Game Boy tile takes 16 bytes, so twelve tiles are the 192 (0xC0) bytes of SpriteHalf; the two
// constants have to change together.
constexpr std::uint8_t SpriteTiles = 12;
constexpr std::uint8_t PartnerBank = 0x3F;
constexpr std::uint8_t ElectricType = 0x17;
constexpr std::uint8_t PikachuBattle = 0x04; // BATTLE_TYPE_PIKACHU
constexpr std::uint8_t NoBattleType = 0xFF;
constexpr std::int32_t TypesInRecord = 6; // the two types of a base-stats record

// The emotion table reaches the talk routine by a two-byte address without a bank, and a copied
// sprite's entry is written with PartnerBank, so both places have to lie in bank 0x3F.
static_assert(BankOf(P.spriteBlock) == PartnerBank && BankOf(P.talkRoutine) == PartnerBank);
static_assert(P.talkRoutine + P.talkSize <= P.spriteBlock, "the routine and the block apart");

// ---- what the release holds ---------------------------------------------------------------

// PikachuSprite at 0xFE7EF: its entry, and the operands of LoadPikachuSpriteIntoVRAM.
constexpr std::uint16_t PikachuSprite = 0x67EF;
// An entry is address low, address high, size, bank. Bank 0x3F starts at file offset 0xFC000 and
// is mapped at 0x4000, so 0xFE7EF is 0x27EF bytes in and has the address 0x67EF: the entry reads
// EF 67 C0 3F.
constexpr std::array<std::uint8_t, 4> ReleaseEntry = {Low(PikachuSprite), High(PikachuSprite),
                                                      SpriteHalf, PartnerBank};

// The emotion commands 2 and 5: StarterPikachuEmotionCommand_pcm and _pikapic.
constexpr std::array<std::uint8_t, 4> ReleaseEmotions = {0x77, 0x4F, 0xD0, 0x59};

// `ld hl, PlayPikachuSoundClip` `ld b, 0x3C` `call Bankswitch`.
constexpr std::array<std::uint8_t, 8> PikachuVoice = {0x21, 0x00, 0x40, 0x06,
                                                      0x3C, 0xCD, 0x84, 0x3E};

// The guide's `jp nz` to his words for an electric partner.
constexpr std::array<std::uint8_t, 3> GuideBranch = {0xC2, 0xFA, 0x43};

// ---- what this editor writes ----------------------------------------------------------------

// Home routines and memory the talk routine uses.
constexpr std::uint16_t PlayCry = 0x118B;
constexpr std::uint16_t GetMonName = 0x2E93;
constexpr std::uint16_t PrintText = 0x3C36;
constexpr std::uint16_t WaitForTextScrollButtonPress = 0x3852;
constexpr std::uint16_t NamedObjectIndex = 0xD11D; // wNamedObjectIndex
constexpr std::uint16_t NameBuffer = 0xCD6D;       // wNameBuffer, where GetMonName puts it
constexpr std::uint8_t TextRam = 0x01;             // `01 lo hi`: the text at a RAM address

// `ld a, X` `call PlayCry`, and nothing for the rest of the far call's eight bytes: the code
// after each site loads what it needs again.
TBytes CryBytes(std::uint8_t species) {
    // Two bytes of load, three of call and three of 0x00 (nop) make the same eight bytes as
    // PikachuVoice. Another length would shift every later call in the part's byte string. NotOurs
    // looks for the species at byte 1.
    return {0x3E, species, 0xCD, Low(PlayCry), High(PlayCry), 0x00, 0x00, 0x00};
}

// Command 2 only steps past its clip's number; command 5 shows "X is / right beside you."
// and plays X's own cry, then waits, as Pikachu's face did.
TBytes TalkRoutine(std::uint8_t species) {
    // These addresses are counted by hand from the bytes below: skip takes 2 bytes, so answer
    // starts at +2, and answer's code takes 26 more, so the text starts at +28. Adding or removing
    // an instruction means counting again, and TalkSpecies with it.
    const std::uint16_t skip = BankAddress(P.talkRoutine);
    const auto answer = static_cast<std::uint16_t>(skip + 2);
    const auto text = static_cast<std::uint16_t>(skip + 28);
    // In answer, de is stepped past the operand before it is pushed, so the final pop gives back
    // the advanced position whatever the four calls in between do to de. The species is loaded
    // twice because a cannot be relied on after GetMonName and PrintText.
    TBytes bytes = {
        0x13,
        0xC9, // skip: inc de, ret
        0x13,
        0xD5, // answer: inc de, push de
        0x3E,
        species, // ld a, X
        0xEA,
        Low(NamedObjectIndex),
        High(NamedObjectIndex), // ld (wNamedObjectIndex), a
        0xCD,
        Low(GetMonName),
        High(GetMonName), // call GetMonName
        0x21,
        Low(text),
        High(text), // ld hl, text
        0xCD,
        Low(PrintText),
        High(PrintText), // call PrintText
        0x3E,
        species, // ld a, X
        0xCD,
        Low(PlayCry),
        High(PlayCry), // call PlayCry
        0xCD,
        Low(WaitForTextScrollButtonPress),
        High(WaitForTextScrollButtonPress),
        0xD1,
        0xC9, // pop de, ret
        TextRam,
        Low(NameBuffer),
        High(NameBuffer),
        TextStart, // the name, then
    };
    // The name comes from RAM through the TextRam command and brings no space of its own, hence
    // the leading one here.
    const TBytes is = EncodeGameText(" is");
    bytes.insert(bytes.end(), is.begin(), is.end());
    bytes.push_back(TextLine);
    const TBytes beside = EncodeGameText("right beside you.");
    bytes.insert(bytes.end(), beside.begin(), beside.end());
    bytes.push_back(TextDone);
    // The emotion table's two words, then the routine.
    bytes.insert(bytes.begin(), {Low(skip), High(skip), Low(answer), High(answer)});
    return bytes;
}
// Four bytes of table words, then 13 C9 13 D5 3E, put the species at index 9 of the part's bytes.
constexpr std::size_t TalkSpecies = 4 + 5; // the first `ld a, X` operand in TalkRoutine

// ---- the parts' bytes -------------------------------------------------------------------

struct TSpan {
    std::int32_t offset;
    std::int32_t size;
};

// Each group is collected once, on the first call, in the order of PartnerTexts, and every
// function that lays out or checks texts walks it in that order. The pointers lead into
// PartnerTexts itself, so that table has to outlive them. A part without texts gets an empty list,
// which callers can loop over without asking first.
const std::vector<const TPartnerText*>& TextsOf(TPartnerPart part) {
    static const auto group = [](TTextGroup wanted) {
        std::vector<const TPartnerText*> texts;
        for (const TPartnerText& text : PartnerTexts)
            if (text.group == wanted)
                texts.push_back(&text);
        return texts;
    };
    static const std::vector<const TPartnerText*> oak = group(TTextGroup::OakLab);
    static const std::vector<const TPartnerText*> granny = group(TTextGroup::Granny);
    static const std::vector<const TPartnerText*> hiker = group(TTextGroup::Hiker);
    static const std::vector<const TPartnerText*> guide = group(TTextGroup::GymGuide);
    static const std::vector<const TPartnerText*> none;
    switch (part) {
    case TPartnerPart::OakText:
        return oak;
    case TPartnerPart::GrannyTexts:
        return granny;
    case TPartnerPart::HikerTexts:
        return hiker;
    case TPartnerPart::GymGuide:
        return guide;
    default:
        return none;
    }
}

// A text's far pointer, its place in the release and its slot.
std::int32_t TextSpanSize(const TPartnerText& text) {
    // Has to equal the sum of the three spans AddTextSpans adds, since TextsReason steps through a
    // part's bytes by this size. The slot is SlotSpare longer than the release's place, to leave
    // room for a text that a longer name has stretched.
    return 4 + text.size + text.size + SlotSpare;
}

void AddTextSpans(std::vector<TSpan>& spans, const TPartnerText& text) {
    spans.push_back({text.farText, 4});
    spans.push_back({text.offset, text.size});
    spans.push_back({text.slot, text.size + SlotSpare});
}

// Each part's bytes are these spans in this order, framing included.
std::vector<TSpan> SpansOf(TPartnerPart part) {
    std::vector<TSpan> spans;
    switch (part) {
    case TPartnerPart::Identity:
        for (std::int32_t at : P.identity)
            spans.push_back({at - 1, 2});
        break;
    case TPartnerPart::Sprite:
        // The order is fixed by SpriteRelease and SpriteBytes: the table entry, `ld de` with `ld
        // bc`, the two walking loads, then the block. The block comes last because NotOurs and
        // CurrentPartnerLook split it off by counting back from the end.
        return {{P.followerEntry, 4},
                {P.loadStanding, 6},
                {P.loadWalking[0], 3},
                {P.loadWalking[1], 3},
                {P.spriteBlock, P.spriteSize}};
    case TPartnerPart::Talk:
        // The table holds one two-byte word per command, so command 2 has its word at 2 * 2 = 4
        // and command 5 at 2 * 5 = 10.
        return {{P.emotionTable + 4, 2}, {P.emotionTable + 10, 2}, {P.talkRoutine, P.talkSize}};
    case TPartnerPart::Cries:
        for (std::int32_t at : P.cries)
            spans.push_back({at, P.crySize});
        break;
    case TPartnerPart::CatchCry:
        spans.push_back({P.catchCry - 1, 2});
        break;
    case TPartnerPart::GymGuide:
        // The branch comes before the text, so the guide's text region begins at byte 3; NotOurs
        // relies on that.
        spans.push_back({P.gymGuideBranch, 3});
        [[fallthrough]];
    default:
        for (const TPartnerText* text : TextsOf(part))
            AddTextSpans(spans, *text);
        break;
    }
    return spans;
}

// The instructions and pointers' opening bytes that both the release and this editor keep.
std::vector<TFrame> FramesOf(TPartnerPart part) {
    // Most of these bytes lie inside the part's spans, where both the release's bytes and ours
    // repeat them; Talk's lie beside its spans. Classify checks them before the contents, and
    // PartnerWritableSites leaves them out. A byte that a writer may change must not be listed,
    // which is why the sprite's bank bytes and the guide's branch are absent.
    std::vector<TFrame> frames;
    switch (part) {
    case TPartnerPart::Identity:
        for (std::int32_t at : P.identity)
            frames.push_back({at - 1, Compare});
        break;
    case TPartnerPart::Sprite:
        return {{P.followerEntry + 2, SpriteHalf}, {P.loadStanding, LoadDe},
                {P.loadStanding + 3, LoadBc},      {P.loadStanding + 4, SpriteTiles},
                {P.loadWalking[0], LoadDe},        {P.loadWalking[1], LoadDe}};
    case TPartnerPart::Talk:
        // The commands beside ours: a moved table holds others here.
        return {{P.emotionTable + 2, 0x6B},
                {P.emotionTable + 3, 0x4F},
                {P.emotionTable + 6, 0x8D},
                {P.emotionTable + 7, 0x4F}};
    case TPartnerPart::CatchCry:
        frames.push_back({P.catchCry - 1, Compare});
        break;
    case TPartnerPart::Cries:
        break;
    default:
        for (const TPartnerText* text : TextsOf(part)) {
            frames.push_back({text->farText, FarText});
            // A pointer to the slot has to pass this check too, so a text's slot must lie in the
            // same bank as its place in the release. Otherwise a text moved there would be left
            // alone the next time it is classified.
            frames.push_back({text->farText + 3, static_cast<std::uint8_t>(BankOf(text->offset))});
        }
        break;
    }
    return frames;
}

std::string Hex(std::int64_t offset) {
    return detail::Hex(static_cast<unsigned long long>(offset));
}

TBytes FarPointer(std::int32_t offset) {
    // File offset 0x94E06, for example, is 0xE06 bytes into bank 0x25 and gives FarText, 06, 4E,
    // 25.
    return {FarText, Low(BankAddress(offset)), High(BankAddress(offset)),
            static_cast<std::uint8_t>(BankOf(offset))};
}

void Append(TBytes& bytes, const TBytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A text's far pointer, release place and slot: the release's for no name, else naming it.
TBytes TextRegion(const TPartnerText& text, const TBytes* name) {
    // There are three shapes. With no name, the pointer leads to the release's place, which holds
    // the release's text, and the slot is zero. A name that fits puts its text in that same place.
    // A name that MovesToSlot accepts leaves the release's text where it was, turns the pointer to
    // the slot and puts the new text there. Each shape has the length TextSpanSize gives, so going
    // from one to another also clears a slot that is no longer used.
    const TBytes release = ReleaseText(text);
    TBytes slot;
    TBytes bytes;
    if (name && MovesToSlot(*name)) {
        bytes = FarPointer(text.slot);
        Append(bytes, release);
        slot = PartnerText(text, *name);
    } else {
        bytes = FarPointer(text.offset);
        Append(bytes, name ? PartnerText(text, *name) : release);
    }
    // resize pads a short slot with zeros but would also cut a long one, so SlotSpare has to cover
    // what the longest name adds to the text.
    slot.resize(static_cast<std::size_t>(text.size + SlotSpare), 0x00);
    Append(bytes, slot);
    return bytes;
}

TBytes SpriteRelease() {
    // The walking tiles directly follow the twelve standing ones: 0x67EF + 0xC0 = 0x68AF.
    const std::uint16_t walking = PikachuSprite + SpriteHalf;
    TBytes bytes(ReleaseEntry.begin(), ReleaseEntry.end());
    Append(bytes,
           {LoadDe, Low(PikachuSprite), High(PikachuSprite), LoadBc, SpriteTiles, PartnerBank});
    Append(bytes, {LoadDe, Low(walking), High(walking), LoadDe, Low(walking), High(walking)});
    // The block is free space in the release, so its share of the bytes is zero; writing the
    // release's form therefore also clears tiles copied there earlier.
    bytes.resize(bytes.size() + static_cast<std::size_t>(P.spriteSize), 0x00);
    return bytes;
}

// The bytes follow the order of SpansOf. Classify compares against them and Render returns them
// for Pikachu, so choosing Pikachu again undoes what was written for another partner.
TBytes ReleaseBytes(TPartnerPart part) {
    TBytes bytes;
    switch (part) {
    case TPartnerPart::Identity:
        return {Compare, PikachuByte, Compare, PikachuByte};
    case TPartnerPart::Sprite:
        return SpriteRelease();
    case TPartnerPart::Talk:
        bytes.assign(ReleaseEmotions.begin(), ReleaseEmotions.end());
        bytes.resize(bytes.size() + static_cast<std::size_t>(P.talkSize), 0x00);
        return bytes;
    case TPartnerPart::Cries:
        for (std::size_t i = 0; i < P.cries.size(); ++i)
            bytes.insert(bytes.end(), PikachuVoice.begin(), PikachuVoice.end());
        return bytes;
    case TPartnerPart::CatchCry:
        return {Compare, PikachuBattle};
    case TPartnerPart::GymGuide:
        bytes.assign(GuideBranch.begin(), GuideBranch.end());
        [[fallthrough]];
    default:
        for (const TPartnerText* text : TextsOf(part))
            Append(bytes, TextRegion(*text, nullptr));
        return bytes;
    }
}

// The sprite part pointing at a sprite's tiles; a standing-only sprite is copied twice into
// the block, so that its walking frames are its standing ones.
std::optional<TBytes> SpriteBytes(const TRomImage& image, TFollowerSprite sprite,
                                  std::string& reason) {
    // Pikachu's table entry is the one this part overwrites, so his form comes from constants;
    // reading the entry from the image would return whatever the follower points at now.
    if (sprite == TFollowerSprite::Pikachu)
        return SpriteRelease();
    const TSpriteSheet& sheet = SheetOf(sprite);
    const std::int32_t entryAt = SpriteEntryOffset(sprite);
    TBytes entry;
    for (std::int32_t at = entryAt; at < entryAt + 4; ++at) {
        const auto byte = image.ReadByte(at);
        if (!byte) {
            reason = "the file ends before " + Hex(at);
            return std::nullopt;
        }
        entry.push_back(*byte);
    }
    // The entry stores its address low byte first: EF 67 is 0x67EF.
    const auto address = static_cast<std::uint16_t>(entry[0] | entry[1] << 8);
    const std::uint8_t bank = entry[3];
    const int needed = sheet.walks ? 2 * SpriteHalf : SpriteHalf;
    // The tiles must fit wholly in the switchable bank's window, 0x4000 up to 0x8000. A walking
    // sprite needs 0x180 bytes, so one at 0x7E80 just ends at 0x8000 and passes, while one at
    // 0x7E81 is refused. Without this check the offsets below could run into another bank.
    if (entry[2] != SpriteHalf || bank == 0 || bank > PartnerBank || address < 0x4000 ||
        address + needed > 0x8000) {
        reason = "the sprite table's entry for " + std::string(sheet.look) + " at " + Hex(entryAt) +
                 " does not lead to its tiles";
        return std::nullopt;
    }

    // A sprite that walks is used where it stands in the ROM: its own entry is copied, and the
    // block stays zero.
    TBytes block(static_cast<std::size_t>(P.spriteSize), 0x00);
    std::uint16_t standing = address;
    std::uint8_t tilesBank = bank;
    if (!sheet.walks) {
        // Turns the banked address into a file offset: bank 0x05, address 0x4100 is 0x14000 +
        // 0x100 = 0x14100.
        const std::int32_t from = BankOffset(bank, address);
        for (std::int32_t i = 0; i < SpriteHalf; ++i) {
            const auto byte = image.ReadByte(from + i);
            if (!byte) {
                reason = "the file ends before " + Hex(from + i);
                return std::nullopt;
            }
            block[static_cast<std::size_t>(i)] = *byte;
            // The second copy lands where the walking tiles are looked for, 0xC0 after the first,
            // so P.spriteSize has to be at least 2 * 0xC0 = 384 bytes.
            block[static_cast<std::size_t>(i + SpriteHalf)] = *byte;
        }
        standing = BankAddress(P.spriteBlock);
        tilesBank = PartnerBank;
        // The entry has to lead to the copy as well, because the routine's walking address is the
        // standing one plus 0xC0, and after the sprite's own twelve tiles come tiles of something
        // else.
        entry = {Low(standing), High(standing), SpriteHalf, PartnerBank};
    }
    const auto walking = static_cast<std::uint16_t>(standing + SpriteHalf);
    TBytes bytes = entry;
    Append(bytes, {LoadDe, Low(standing), High(standing), LoadBc, SpriteTiles, tilesBank});
    Append(bytes, {LoadDe, Low(walking), High(walking), LoadDe, Low(walking), High(walking)});
    Append(bytes, block);
    return bytes;
}

// ---- what the ROM says of the partner -------------------------------------------------------

std::optional<bool> IsElectric(const TRomImage& image, int species, std::string& reason) {
    // Three outcomes: true, false, or empty with the reason set when the species has no usable
    // Pokédex number or its record lies past the end. The types are bytes 6 and 7 of the record,
    // and either one being electric is enough.
    const auto dex = YellowDexNumber(image, species, reason);
    if (!dex)
        return std::nullopt;
    const std::int32_t types = BaseStatsOffset(TGameVersion::Yellow, *dex) + TypesInRecord;
    const auto first = image.ReadByte(types);
    const auto second = image.ReadByte(types + 1);
    if (!first || !second) {
        // Names the first of the two bytes that could not be read.
        reason = "the file ends before " + Hex(first ? types + 1 : types);
        return std::nullopt;
    }
    return *first == ElectricType || *second == ElectricType;
}

// Every name this editor may have written, each once.
std::vector<TBytes> EveryName(const TRomImage& image) {
    // ReadGameName returns an empty string on success, so positions whose name cannot be read are
    // skipped. The names are those in the image now: a text written for a species that has since
    // been renamed is no longer recognised. Dropping duplicates spares TextReason from rendering
    // the same text twice.
    std::vector<TBytes> names;
    for (int position = 1; position < SpeciesCount; ++position) {
        TBytes name;
        if (ReadGameName(image, TGameVersion::Yellow, position, name).empty() &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

// The part for the partner `species` (1 to 151), or why it cannot be written.
std::optional<TBytes> Render(const TRomImage& image, TPartnerPart part, int species,
                             std::string& reason) {
    // This part depends on what Oak catches and not on the partner, so it is settled before
    // `species` is looked at. That lets WriteYellowPartner call it even when species is NoSpecies.
    if (part == TPartnerPart::CatchCry) {
        const auto caught = image.ReadByte(P.oakCatch);
        if (!caught) {
            reason = "the file ends before " + Hex(P.oakCatch);
            return std::nullopt;
        }
        // With 0xFF in place of 0x04 the compare no longer matches Pikachu's battle type.
        return TBytes{Compare, *caught == PikachuByte ? PikachuBattle : NoBattleType};
    }
    if (species == PikachuPosition)
        return ReleaseBytes(part);
    // From here on the species needs a nonzero index byte. WriteYellowPartner refuses a species
    // without one, and OursFor filters through IsSpecies.
    const std::uint8_t byte = SpeciesToIndex(species);
    TBytes bytes;
    switch (part) {
    case TPartnerPart::Identity:
        return TBytes{Compare, byte, Compare, byte};
    case TPartnerPart::Sprite: {
        const auto sprite = ChooseFollowerSprite(image, species, reason);
        if (!sprite)
            return std::nullopt;
        return SpriteBytes(image, *sprite, reason);
    }
    case TPartnerPart::Talk:
        return TalkRoutine(byte);
    case TPartnerPart::Cries:
        for (std::size_t i = 0; i < P.cries.size(); ++i)
            Append(bytes, CryBytes(byte));
        return bytes;
    case TPartnerPart::GymGuide: {
        const auto electric = IsElectric(image, species, reason);
        // An empty optional means the types could not be read, a held false means not electric.
        // Both tests are needed, since a test of the optional alone would take a held false for
        // yes.
        if (!electric)
            return std::nullopt;
        if (!*electric) {
            // His usual advice, and his words for an electric partner as the release has them.
            bytes = {0x00, 0x00, 0x00};
            // With the branch replaced by three nops his electric words are not reached from here,
            // so they go back to the release's form, which also clears the slot.
            Append(bytes, TextRegion(*TextsOf(part).front(), nullptr));
            return bytes;
        }
        bytes.assign(GuideBranch.begin(), GuideBranch.end());
        break;
    }
    default:
        break;
    }
    TBytes name;
    // The three parts made of texts alone and the guide for an electric partner get this far. The
    // assignment also empties `reason` when the name was read, so a success leaves no stale text
    // behind.
    reason = ReadGameName(image, TGameVersion::Yellow, species, name);
    if (!reason.empty())
        return std::nullopt;
    for (const TPartnerText* text : TextsOf(part))
        Append(bytes, TextRegion(*text, &name));
    return bytes;
}

// ---- classifying ----------------------------------------------------------------------------

std::optional<TBytes> ReadSpans(const TRomImage& image, const std::vector<TSpan>& spans,
                                std::string& reason) {
    // Joins the spans into one string without gaps, so positions in it are counts from the part's
    // start and not file offsets. One missing byte fails the whole part.
    TBytes bytes;
    for (const TSpan& span : spans)
        for (std::int32_t at = span.offset; at < span.offset + span.size; ++at) {
            const auto byte = image.ReadByte(at);
            if (!byte) {
                reason = "the file ends before " + Hex(at);
                return std::nullopt;
            }
            bytes.push_back(*byte);
        }
    return bytes;
}

void WriteSpans(TRomImage& image, const std::vector<TSpan>& spans, const TBytes& bytes) {
    // The inverse of ReadSpans. `bytes` must be at least as long as the spans together, because
    // `next` is not checked against its size; every renderer has to produce the full length of its
    // part.
    std::size_t next = 0;
    for (const TSpan& span : spans)
        for (std::int32_t at = span.offset; at < span.offset + span.size; ++at)
            image.WriteByte(at, bytes[next++]);
}

bool IsSpecies(std::uint8_t byte) {
    // 0x00 is what SpeciesToIndex gives for a species without an entry, so it is ruled out before
    // the lookup.
    return byte != 0x00 && IndexToSpecies(byte).has_value();
}

// Whether `bytes` are ours for the species `byte` names.
bool OursFor(const TRomImage& image, TPartnerPart part, std::uint8_t byte, const TBytes& bytes) {
    // Takes the species from the bytes themselves, renders the part for it and compares
    // everything, so one altered byte anywhere makes the answer no. The IsSpecies test has to come
    // first, as the lookup below is dereferenced without another check.
    if (!IsSpecies(byte))
        return false;
    std::string reason;
    const auto ours = Render(image, part, *IndexToSpecies(byte), reason);
    return ours && *ours == bytes;
}

bool AllZero(TBytes::const_iterator begin, TBytes::const_iterator end) {
    return std::all_of(begin, end, [](std::uint8_t byte) { return byte == 0x00; });
}

std::string FreeSpaceReason(std::int32_t offset) {
    return "bank " + detail::Hex(static_cast<unsigned>(BankOf(offset)), 2) + "'s free space at " +
           Hex(offset) + " holds bytes this editor did not write";
}

// The sprite this editor pointed the follower at, if it did.
std::optional<TFollowerSprite> OurSprite(const TRomImage& image, const TBytes& bytes) {
    // Recognises a sprite by rendering each one from the image and comparing. For a sprite copied
    // into the block the entry and addresses are the same whichever it was, so the tiles decide;
    // if the source tiles have been edited since, the copy no longer matches. Pikachu is left out
    // because his form is the release's.
    for (const TSpriteSheet& sheet : FollowerSprites) {
        std::string reason;
        const auto ours = SpriteBytes(image, sheet.sprite, reason);
        if (sheet.sprite != TFollowerSprite::Pikachu && ours && *ours == bytes)
            return sheet.sprite;
    }
    return std::nullopt;
}

// Why a text's bytes are neither the release's nor this editor's, or nothing.
std::string TextReason(const TPartnerText& text, const TBytes& region,
                       const std::vector<TBytes>& names) {
    if (region == TextRegion(text, nullptr))
        return {};
    // Only a name the bytes hold is worth writing the text for.
    for (const TBytes& name : names)
        if (std::search(region.begin(), region.end(), name.begin(), name.end()) != region.end() &&
            region == TextRegion(text, &name))
            return {};
    const auto slot = region.begin() + 4 + text.size;
    const TBytes release = TextRegion(text, nullptr);
    // The whole region matched nothing, so the pieces are now tried one by one to name the
    // culprit: first the slot, then the pointer, and the text itself if both are in order. A slot
    // counts as ours when it is empty or holds the text of a name that moves there, even if the
    // pointer does not agree.
    const bool slotOurs = AllZero(slot, region.end()) ||
                          std::any_of(names.begin(), names.end(), [&](const TBytes& name) {
                              const TBytes ours = TextRegion(text, &name);
                              return MovesToSlot(name) &&
                                     std::equal(slot, region.end(), ours.begin() + 4 + text.size);
                          });
    if (!slotOurs)
        return FreeSpaceReason(text.slot);
    // Compares address and bank alone; the opening FarText byte has already been checked as a
    // frame.
    if (!std::equal(region.begin() + 1, region.begin() + 4, release.begin() + 1) &&
        !std::equal(region.begin() + 1, region.begin() + 4, FarPointer(text.slot).begin() + 1))
        return "the far pointer at " + Hex(text.farText) + " leads neither to " +
               std::string(text.label) + " nor to its copy at " + Hex(text.slot);
    return std::string(text.label) + " at " + Hex(text.offset) +
           " holds text this editor did not write";
}

std::string TextsReason(const TRomImage& image, TPartnerPart part, const TBytes& bytes,
                        std::size_t from) {
    // The names are gathered once for the whole part, since doing so reads the name of every
    // species.
    const std::vector<TBytes> names = EveryName(image);
    // `from` skips what comes before the first text: 3 for the guide's branch, 0 for the parts
    // that are texts alone.
    std::size_t at = from;
    for (const TPartnerText* text : TextsOf(part)) {
        const auto size = static_cast<std::size_t>(TextSpanSize(*text));
        const TBytes region(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (auto reason = TextReason(*text, region, names); !reason.empty())
            return reason;
        at += size;
    }
    return {};
}

// Why the part's bytes are not this editor's, or nothing when they are.
std::string NotOurs(const TRomImage& image, TPartnerPart part, const TBytes& bytes) {
    // Called after the frames matched and the release's bytes were ruled out. Most cases first try
    // the whole part and then, if that fails, look at its pieces just to choose the most telling
    // reason.
    switch (part) {
    case TPartnerPart::Identity:
        // The bytes are FE X FE X. The first X is taken as the species, and since Render uses one
        // species for both compares, two different ones fail.
        if (OursFor(image, part, bytes[1], bytes))
            return {};
        return "the species compared at " + Hex(P.identity[0]) + " and " + Hex(P.identity[1]) +
               " were not written by this editor";
    case TPartnerPart::Sprite: {
        if (OurSprite(image, bytes))
            return {};
        // The block is judged apart from the entry and the loads, so the message can tell foreign
        // bytes in free space from a changed pointer.
        const auto block = bytes.end() - P.spriteSize;
        const bool blockOurs =
            AllZero(block, bytes.end()) ||
            std::any_of(FollowerSprites.begin(), FollowerSprites.end(),
                        [&](const TSpriteSheet& sheet) {
                            std::string reason;
                            const auto ours = SpriteBytes(image, sheet.sprite, reason);
                            // Sprites that walk leave the block zero, which the test above has
                            // already covered, so the standing ones are enough here.
                            return !sheet.walks && ours &&
                                   std::equal(block, bytes.end(), ours->end() - P.spriteSize);
                        });
        if (!blockOurs)
            return FreeSpaceReason(P.spriteBlock);
        return "the follower's sprite table entry at " + Hex(P.followerEntry) +
               " and LoadPikachuSpriteIntoVRAM at " + Hex(P.loadStanding) +
               " were not written by this editor";
    }
    case TPartnerPart::Talk: {
        if (OursFor(image, part, bytes[TalkSpecies], bytes))
            return {};
        const TBytes ours = TalkRoutine(bytes[TalkSpecies]);
        // Both sides start at byte 4, past the two table words. A routine that is ours, or still
        // empty, puts the blame on the words.
        const bool routineOurs = AllZero(bytes.begin() + 4, bytes.end()) ||
                                 (IsSpecies(bytes[TalkSpecies]) &&
                                  std::equal(bytes.begin() + 4, bytes.end(), ours.begin() + 4));
        if (!routineOurs)
            return FreeSpaceReason(P.talkRoutine);
        return "the emotion commands at " + Hex(P.emotionTable + 4) + " and " +
               Hex(P.emotionTable + 10) + " were not written by this editor";
    }
    case TPartnerPart::Cries: {
        // Where the first call is still Pikachu's voice, byte 1 is 0x00, which names no species,
        // so a mixed set fails here and goes on to the loop.
        if (OursFor(image, part, bytes[1], bytes))
            return {};
        // The first call that is neither Pikachu's voice nor a cry this editor writes.
        for (std::size_t i = 0; i < P.cries.size(); ++i) {
            const auto site = bytes.begin() + static_cast<std::ptrdiff_t>(i * P.crySize);
            const TBytes cry = CryBytes(site[1]);
            if (!std::equal(PikachuVoice.begin(), PikachuVoice.end(), site) &&
                !(IsSpecies(site[1]) && std::equal(cry.begin(), cry.end(), site)))
                return "the call at " + Hex(P.cries[i]) + " was not written by this editor";
        }
        // Every call is one this editor knows, but they do not agree, for example twelve for one
        // species and one for another.
        return "the calls at " + Hex(P.cries.front()) + " and the twelve others do not all " +
               "play one partner's cry";
    }
    case TPartnerPart::CatchCry:
        // Pikachu's 0x04 was already recognised as the release's. 0xFF is accepted whatever Oak
        // catches now, so changing his catch does not lock this part.
        if (bytes[1] == NoBattleType)
            return {};
        return "the byte at " + Hex(P.catchCry) + " is " + detail::Hex(bytes[1], 2) + ", not " +
               detail::Hex(PikachuBattle, 2);
    case TPartnerPart::GymGuide: {
        // Two shapes are ours: the branch cut with the release's text, or the branch kept with a
        // text that names a partner. In the second any species' name is accepted, electric or not,
        // so a later change of types does not make the part look foreign.
        const bool release = std::equal(GuideBranch.begin(), GuideBranch.end(), bytes.begin());
        const bool cut = AllZero(bytes.begin(), bytes.begin() + 3);
        if (!release && !cut)
            return "the branch at " + Hex(P.gymGuideBranch) + " is not the release's";
        const TBytes text(bytes.begin() + 3, bytes.end());
        if (cut && text == TextRegion(*TextsOf(part).front(), nullptr))
            return {};
        if (cut)
            return "the branch at " + Hex(P.gymGuideBranch) +
                   " was cut, but his words for an electric partner are not the release's";
        return TextsReason(image, part, bytes, 3);
    }
    default:
        return TextsReason(image, part, bytes, 0);
    }
}

std::string FramingReason(const TRomImage& image, const TFrame& frame) {
    const auto found = image.ReadByte(frame.offset);
    if (!found)
        return "the file ends before " + Hex(frame.offset);
    if (*found == frame.expected)
        return {};
    return "the byte at " + Hex(frame.offset) + " is " + detail::Hex(*found, 2) + ", not " +
           detail::Hex(frame.expected, 2);
}

TPartnerPartState Classify(const TRomImage& image, TPartnerPart part) {
    // The status starts as LeftAlone, so each early return needs just its reason. The frames come
    // before the contents because they give a more exact reason, and the release's bytes before
    // NotOurs, which would reject some of them, such as the 0x04 of CatchCry.
    TPartnerPartState state{part, TPartnerStatus::LeftAlone, {}};
    const auto bytes = ReadSpans(image, SpansOf(part), state.reason);
    if (!bytes)
        return state;
    // The assignment leaves `reason` empty for each frame that matches, so nothing is left over
    // once the loop has run through.
    for (const TFrame& frame : FramesOf(part))
        if (state.reason = FramingReason(image, frame); !state.reason.empty())
            return state;
    if (*bytes == ReleaseBytes(part)) {
        state.status = TPartnerStatus::Release;
        return state;
    }
    state.reason = NotOurs(image, part, *bytes);
    if (state.reason.empty())
        state.status = TPartnerStatus::FollowsPartner;
    return state;
}

} // namespace

std::string_view PartnerStatusName(TPartnerStatus status) {
    switch (status) {
    case TPartnerStatus::Release:
        return "release";
    case TPartnerStatus::FollowsPartner:
        return "follows the partner";
    case TPartnerStatus::LeftAlone:
        break;
    }
    return "left alone";
}

std::string_view PartnerPartName(TPartnerPart part) {
    switch (part) {
    case TPartnerPart::Identity:
        return "partner checks";
    case TPartnerPart::Sprite:
        return "follower sprite";
    case TPartnerPart::Talk:
        return "talking to it";
    case TPartnerPart::Cries:
        return "cries";
    case TPartnerPart::CatchCry:
        return "Oak's catch's cry";
    case TPartnerPart::OakText:
        return "Oak's lab text";
    case TPartnerPart::GrannyTexts:
        return "Celadon granny's texts";
    case TPartnerPart::HikerTexts:
        return "Museum hiker's texts";
    case TPartnerPart::GymGuide:
        break;
    }
    return "Pewter Gym guide";
}

std::string_view PartnerPartKey(TPartnerPart part) {
    switch (part) {
    case TPartnerPart::Identity:
        return "identity";
    case TPartnerPart::Sprite:
        return "sprite";
    case TPartnerPart::Talk:
        return "talk";
    case TPartnerPart::Cries:
        return "cries";
    case TPartnerPart::CatchCry:
        return "catchCry";
    case TPartnerPart::OakText:
        return "oakText";
    case TPartnerPart::GrannyTexts:
        return "grannyTexts";
    case TPartnerPart::HikerTexts:
        return "hikerTexts";
    case TPartnerPart::GymGuide:
        break;
    }
    return "gymGuide";
}

std::string PartnerLeftAloneMessage(TPartnerPart part, std::string_view reason) {
    std::string message;
    switch (part) {
    case TPartnerPart::Identity:
        message = "The partner checks were left as they are: ";
        break;
    case TPartnerPart::Sprite:
        message = "The follower's sprite was left as it is: ";
        break;
    case TPartnerPart::Talk:
        message = "Talking to the partner was left as it is: ";
        break;
    case TPartnerPart::Cries:
        message = "The partner's cries were left as they are: ";
        break;
    case TPartnerPart::CatchCry:
        message = "Oak's catch's cry was left as it is: ";
        break;
    case TPartnerPart::OakText:
        message = "Oak's lab text was left as it is: ";
        break;
    case TPartnerPart::GrannyTexts:
        message = "The Celadon granny's texts were left as they are: ";
        break;
    case TPartnerPart::HikerTexts:
        message = "The Museum hiker's texts were left as they are: ";
        break;
    case TPartnerPart::GymGuide:
        message = "The Pewter Gym guide's advice was left as it is: ";
        break;
    }
    // The reason is a clause without a full stop; it follows the colon and gets its stop here.
    return message.append(reason) + ".";
}

std::vector<TPartnerPartState> ReadYellowPartner(const TRomImage& image, TGameVersion version) {
    std::vector<TPartnerPartState> states;
    if (!IsYellow(version))
        return states;
    for (TPartnerPart part : PartnerParts)
        states.push_back(Classify(image, part));
    return states;
}

TPartnerWrites WriteYellowPartner(TRomImage& image, TGameVersion version) {
    TPartnerWrites result;
    if (!IsYellow(version))
        return result;
    // A refusal does not return at once: the loop still has to report each part and can still
    // write CatchCry, which does not need the partner.
    const int species = ReadYellowOpeningSites(image).following;
    if (species == NoSpecies)
        result.refusal = "The game cannot follow the partner: the Following Pok\xC3\xA9mon's "
                         "byte names no species.";
    else if (SpeciesToIndex(species) == 0)
        result.refusal =
            "The game cannot follow the partner: " + std::string(SpeciesName(species)) +
            " has no entry in the game's species tables.";

    // Cries consults this flag, so PartnerParts has to list Identity before Cries.
    bool identityWritten = false;
    for (TPartnerPart part : PartnerParts) {
        const TPartnerPartState state = Classify(image, part);
        // Checked before the refusal, so that foreign bytes are reported with their own reason
        // even when the partner cannot be followed.
        if (state.status == TPartnerStatus::LeftAlone) {
            result.parts.push_back({part, false, PartnerLeftAloneMessage(part, state.reason)});
            continue;
        }
        if (part != TPartnerPart::CatchCry && !result.refusal.empty()) {
            // The message stays empty because result.refusal already gives the one reason for all
            // these parts.
            result.parts.push_back({part, false, {}});
            continue;
        }
        // A cry for a partner the checks do not know would answer for another.
        if (part == TPartnerPart::Cries && species != PikachuPosition && !identityWritten) {
            // Pikachu is exempt from this: for him the part gets the release's calls back, which
            // name no other species.
            result.parts.push_back(
                {part, false,
                 PartnerLeftAloneMessage(part, "the partner checks were left as they are")});
            continue;
        }
        std::string reason;
        // The part is rendered in full before its first byte is written, so a failure leaves it as
        // it was.
        const auto bytes = Render(image, part, species, reason);
        if (!bytes) {
            result.parts.push_back({part, false, PartnerLeftAloneMessage(part, reason)});
            continue;
        }
        WriteSpans(image, SpansOf(part), *bytes);
        identityWritten = identityWritten || part == TPartnerPart::Identity;
        result.parts.push_back({part, true, {}});
    }
    return result;
}

std::string PartnerLook(const TRomImage& image, int species) {
    // Foretells the sprite WriteYellowPartner would give this species, without changing the image.
    // An empty string answers each case in which it would write none: no species or no index byte,
    // a sprite part left alone, no sprite chosen, or tiles that cannot be read.
    if (species == NoSpecies || SpeciesToIndex(species) == 0)
        return {};
    if (Classify(image, TPartnerPart::Sprite).status == TPartnerStatus::LeftAlone)
        return {};
    std::string reason;
    const auto sprite = ChooseFollowerSprite(image, species, reason);
    // SpriteBytes runs here just to learn whether it succeeds; its bytes are dropped.
    if (!sprite || !SpriteBytes(image, *sprite, reason))
        return {};
    return std::string(SheetOf(*sprite).look);
}

std::string CurrentPartnerLook(const TRomImage& image) {
    std::string reason;
    const auto bytes = ReadSpans(image, SpansOf(TPartnerPart::Sprite), reason);
    if (!bytes)
        return {};
    // The block is not drawn while both places name Pikachu's own tiles.
    const TBytes release = SpriteRelease();
    // Compares the 4 + 6 + 3 + 3 = 16 bytes before the block, so foreign bytes in the block do not
    // hide that Pikachu is shown.
    if (std::equal(release.begin(), release.end() - P.spriteSize, bytes->begin()))
        return std::string(SheetOf(TFollowerSprite::Pikachu).look);
    const auto sprite = OurSprite(image, *bytes);
    // Empty when the follower was pointed somewhere this editor does not recognise.
    return sprite ? std::string(SheetOf(*sprite).look) : std::string();
}

std::vector<TFrame> PartnerFramingBytes(TGameVersion version) {
    std::vector<TFrame> frames;
    if (!IsYellow(version))
        return frames;
    for (TPartnerPart part : PartnerParts) {
        const auto own = FramesOf(part);
        frames.insert(frames.end(), own.begin(), own.end());
    }
    // The parts are not in offset order, so the joined list is sorted.
    std::sort(frames.begin(), frames.end(),
              [](const TFrame& a, const TFrame& b) { return a.offset < b.offset; });
    return frames;
}

std::vector<std::int32_t> PartnerWritableSites(TGameVersion version) {
    std::vector<std::int32_t> sites;
    if (!IsYellow(version))
        return sites;
    // A site is any byte of a span that is not a frame. Of a far pointer's four bytes the first
    // and last are frames, which leaves the two address bytes. WriteSpans stores the frames as
    // well, but with the values Classify has just found there, so they do not change.
    const auto frames = PartnerFramingBytes(version);
    for (TPartnerPart part : PartnerParts)
        for (const TSpan& span : SpansOf(part))
            for (std::int32_t at = span.offset; at < span.offset + span.size; ++at)
                if (std::none_of(frames.begin(), frames.end(),
                                 [at](const TFrame& frame) { return frame.offset == at; }))
                    sites.push_back(at);
    std::sort(sites.begin(), sites.end());
    return sites;
}

} // namespace gauntry
