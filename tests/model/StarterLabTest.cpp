// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StarterLab.h"

#include "fixtures/LabFixture.h"
#include "fixtures/RomFixture.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

using namespace gauntry;
using fixtures::Differences;

namespace {

using TBytes = std::vector<std::uint8_t>;
using TTriple = std::array<int, 3>;

// The name must be in the catalogue, since the optional is dereferenced without a check.
int Named(const char* name) {
    return *FindSpecies(name);
}

// The order is that of the balls and it counts: the title's cycle, the three texts and the read
// sites all follow it.
TTriple Balls(const char* first, const char* second, const char* third) {
    return {Named(first), Named(second), Named(third)};
}

const TTriple ReleaseBalls = {4, 7, 1}; // Charmander, Squirtle, Bulbasaur

// UTF-8, split where a letter would extend the escape.
// clang-format off
const std::string Pokedex = "Pok\xC3\xA9" "dex";
const std::string PokeBall = "Pok\xC3\xA9" "Ball";
// clang-format on
const std::string TitleLeft = "The title screen was left as it is: ";
// The prefixes are typed out here and a reason is added to them, so the tests compare the whole
// sentence a user reads.
const std::string TextsLeft = "Oak's question texts were left as they are: ";
// Built from Pokedex, which must stay above it: objects in one file are initialised in the order
// of their definitions.
const std::string DexLeft = "The " + Pokedex + " page was left as it is: ";

// Any version but Blue comes out as Red, which is enough for callers that pass just those two.
std::string VersionName(TGameVersion version) {
    return version == TGameVersion::Blue ? "Blue" : "Red";
}

// ---- the regions, typed from the issue ------------------------------------------------------

struct TSpan {
    // An offset in the file, not an address as the game sees it; the size is in bytes.
    std::size_t offset;
    std::size_t size;
};

// The order of the spans is a contract: RegionBytes joins them in it and PutRegion deals bytes out
// in it. The totals are 11 bytes for the title, 134 for the texts and 51 for the Pokédex page, and
// the arrays typed by hand below must have just those lengths.
const std::vector<TSpan>& SpansOf(TLabRegion region) {
    // clang-format off
    static const std::vector<TSpan> title = {{0x4398, 2}, {0x4588, 3}, {0x372AF, 2}, {0x372B3, 2}, {0x372B7, 2}};
    // Each four-byte span is the command 0x17, the address with its low byte first, and the bank.
    // Bank 0x25 starts at 0x94000 in the file and is seen at 0x4000, so the block at 0x94E06 has
    // the address 0x4E06.
    static const std::vector<TSpan> texts = {{0x1D19A, 4}, {0x1D1A4, 4}, {0x1D1AE, 4}, {0x94E06, 122}};
    // Both spans lie in bank 0x17, which starts at 0x5C000. A plain jump can therefore lead from
    // the first to the second: 0x5DF15 is seen at 0x5F15.
    static const std::vector<TSpan> dex = {{0x5C0DC, 15}, {0x5DF15, 36}};
    // clang-format on
    return region == TLabRegion::TitleScreen ? title : region == TLabRegion::OakTexts ? texts : dex;
}

// The image must reach past the region's last span, because the copy has no bounds check. Tests on
// files cut short must not call this for a region beyond the end.
TBytes RegionBytes(const TBytes& rom, TLabRegion region) {
    TBytes bytes;
    for (const TSpan& span : SpansOf(region))
        bytes.insert(bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(span.offset),
                     rom.begin() + static_cast<std::ptrdiff_t>(span.offset + span.size));
    return bytes;
}

// The inverse of RegionBytes. One iterator runs on through all the spans, so bytes must hold at
// least the region's total; the size of rom does not change.
void PutRegion(TBytes& rom, TLabRegion region, const TBytes& bytes) {
    auto next = bytes.begin();
    for (const TSpan& span : SpansOf(region))
        for (std::size_t at = span.offset; at < span.offset + span.size; ++at)
            rom[at] = *next++;
}

// ---- Mew, Eevee and Snorlax, by hand --------------------------------------------------------

// 0x3E, first shown; the cycle; 0xFE and a compare for each ball. Mew 0x15, Eevee 0x66,
// Snorlax 0x84.
TBytes MewTitle(TGameVersion version) {
    // Blue shows the second ball's species first, here Eevee, where Red shows the first ball's.
    // The cycle and the compares keep the order of the balls in both versions, so only the second
    // byte differs.
    if (version == TGameVersion::Blue)
        return {0x3E, 0x66, 0x66, 0x15, 0x84, 0xFE, 0x15, 0xFE, 0x66, 0xFE, 0x84};
    // Split over the title's spans, 0x3E 0x15 goes to 0x4398, the cycle 0x15 0x66 0x84 to 0x4588,
    // and the three compares to 0x372AF, 0x372B3 and 0x372B7.
    return {0x3E, 0x15, 0x15, 0x66, 0x84, 0xFE, 0x15, 0xFE, 0x66, 0xFE, 0x84};
}

// clang-format off
// The far pointers, then the block: 37 + 38 + 40 bytes of text and seven 0x50.
const TBytes MewTexts = {
    0x17, 0x06, 0x4E, 0x25,
    0x17, 0x2B, 0x4E, 0x25,
    0x17, 0x51, 0x4E, 0x25,
    // 0x94E06: "So! You want the" / "psychic POKéMON," / "MEW?"
    0x00, 0x92, 0xAE, 0xE7, 0x7F, 0x98, 0xAE, 0xB4, 0x7F, 0xB6, 0xA0, 0xAD, 0xB3, 0x7F, 0xB3, 0xA7, 0xA4,
    0x4F, 0xAF, 0xB2, 0xB8, 0xA2, 0xA7, 0xA8, 0xA2, 0x7F, 0x54, 0x8C, 0x8E, 0x8D, 0xF4,
    0x55, 0x8C, 0x84, 0x96, 0xE6, 0x57,
    // 0x94E2B: "normal" / "EEVEE?"
    0x00, 0x92, 0xAE, 0xE7, 0x7F, 0x98, 0xAE, 0xB4, 0x7F, 0xB6, 0xA0, 0xAD, 0xB3, 0x7F, 0xB3, 0xA7, 0xA4,
    0x4F, 0xAD, 0xAE, 0xB1, 0xAC, 0xA0, 0xAB, 0x7F, 0x54, 0x8C, 0x8E, 0x8D, 0xF4,
    0x55, 0x84, 0x84, 0x95, 0x84, 0x84, 0xE6, 0x57,
    // 0x94E51: "normal" / "SNORLAX?"
    0x00, 0x92, 0xAE, 0xE7, 0x7F, 0x98, 0xAE, 0xB4, 0x7F, 0xB6, 0xA0, 0xAD, 0xB3, 0x7F, 0xB3, 0xA7, 0xA4,
    0x4F, 0xAD, 0xAE, 0xB1, 0xAC, 0xA0, 0xAB, 0x7F, 0x54, 0x8C, 0x8E, 0x8D, 0xF4,
    0x55, 0x92, 0x8D, 0x8E, 0x91, 0x8B, 0x80, 0x97, 0xE6, 0x57,
    // 0x94E79 to 0x94E7F
    0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50,
};

// StarterDex jumps to 0x5F15 in bank 0x17; the routine owns No. 151 (0xD309 bit 6), No. 133
// (0xD307 bit 4) and No. 143 (0xD308 bit 6) around the predef.
const TBytes MewDex = {
    0xC3, 0x15, 0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x21, 0x09, 0xD3, 0xCB, 0xF6,
    0x21, 0x07, 0xD3, 0xCB, 0xE6,
    0x21, 0x08, 0xD3, 0xCB, 0xF6,
    0x3E, 0x3D, 0xCD, 0x6D, 0x3E,
    0x21, 0x09, 0xD3, 0xCB, 0xB6,
    0x21, 0x07, 0xD3, 0xCB, 0xA6,
    0x21, 0x08, 0xD3, 0xCB, 0xB6,
    0xC9,
};
// clang-format on

TBytes MewBytes(TGameVersion version, TLabRegion region) {
    // Only the title depends on the version. The Pokédex page leaves the switch by its break and
    // takes the return below, which also gives the compiler a value on every path.
    switch (region) {
    case TLabRegion::TitleScreen:
        return MewTitle(version);
    case TLabRegion::OakTexts:
        return MewTexts;
    case TLabRegion::PokedexPage:
        break;
    }
    return MewDex;
}

TTriple MewEeveeSnorlax() {
    return Balls("Mew", "Eevee", "Snorlax");
}

// The fixture with the three balls' regions as this editor writes them for Mew, Eevee, Snorlax.
TBytes MewImage(TGameVersion version) {
    // The starter sites keep the release's species here. This is what WriteStarterLab alone should
    // leave, not what Save leaves, as Save changes those sites too.
    TBytes rom = fixtures::BuildRom(version);
    for (TLabRegion region : LabRegions)
        PutRegion(rom, region, MewBytes(version, region));
    return rom;
}

// What Save and `apply` do: the starter sites, then the lab.
std::vector<TLabWrite> Save(TRomImage& image, TGameVersion version, const TTriple& balls) {
    // Read first and change one field, so that whatever else the sites hold is written back as it
    // was.
    TRedBlueStarters values = ReadStarterSites(image, version);
    values.starters = balls;
    WriteStarterSites(image, version, values);
    return WriteStarterLab(image, version, balls);
}

void ExpectAllWritten(const std::vector<TLabWrite>& results) {
    // The indexing below needs the three results. An ASSERT in a helper leaves only the helper, so
    // the calling test goes on after a failure here.
    ASSERT_EQ(results.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Results come in the order of LabRegions. The tests rely on it when they take index 0 for
        // the title, 1 for Oak's texts and 2 for the Pokédex page.
        EXPECT_EQ(results[i].region, LabRegions[i]);
        EXPECT_TRUE(results[i].written) << results[i].message;
        EXPECT_EQ(results[i].message, "");
    }
}

// Each TEST_P on this class runs once for Red and once for Blue.
class LabByVersion : public testing::TestWithParam<TGameVersion> {
protected:
    TGameVersion Version() const { return GetParam(); }
};

// ---- the release and Mew, Eevee, Snorlax --------------------------------------------------

TEST_P(LabByVersion, ReleaseStartersLeaveTheFixtureByteIdentical) {
    const TBytes original = fixtures::BuildRom(Version());
    // Given outright, and taken from the balls' read sites.
    for (const TTriple& balls : {ReleaseBalls, TTriple{NoSpecies, NoSpecies, NoSpecies}}) {
        SCOPED_TRACE(balls[0]);
        TRomImage image(original);
        ExpectAllWritten(WriteStarterLab(image, Version(), balls));
        // The whole file is compared, so the release's starters must give back the release's own
        // bytes, its StarterDex routine included, and not an equivalent jump into the free space.
        EXPECT_EQ(Differences(original, image.Bytes()), std::vector<std::size_t>{});
    }
}

TEST_P(LabByVersion, MewEeveeAndSnorlaxGiveTheExpectedBytesInEveryRegion) {
    TRomImage image = fixtures::BuildImage(Version());
    ExpectAllWritten(WriteStarterLab(image, Version(), MewEeveeSnorlax()));
    for (TLabRegion region : LabRegions)
        EXPECT_EQ(RegionBytes(image.Bytes(), region), MewBytes(Version(), region))
            << LabRegionName(region);
    // The loop above names the region that is wrong; this comparison of the whole file also
    // catches a byte written outside all three.
    EXPECT_EQ(Differences(MewImage(Version()), image.Bytes()), std::vector<std::size_t>{});
}

// A ball without a species takes the one its read site holds: Save writes the sites first.
TEST_P(LabByVersion, BallWithoutSpeciesTakesItsReadSite) {
    TRomImage image = fixtures::BuildImage(Version());
    TRedBlueStarters values = ReadStarterSites(image, Version());
    values.starters = MewEeveeSnorlax();
    WriteStarterSites(image, Version(), values);
    // Only the middle ball is given. Mew and Snorlax can come only from the sites written just
    // before, yet the bytes must be those of a call that names all three.
    ExpectAllWritten(WriteStarterLab(image, Version(), {NoSpecies, Named("Eevee"), NoSpecies}));
    for (TLabRegion region : LabRegions)
        EXPECT_EQ(RegionBytes(image.Bytes(), region), MewBytes(Version(), region))
            << LabRegionName(region);

    // A read site that holds no species leaves every region alone.
    TBytes rom = fixtures::BuildRom(Version());
    // 0x1D10E is where ball 1 is looked up, and 0xFF names no species. The other two balls are
    // given outright, but one unknown ball is enough to hold back every region.
    rom[0x1D10E] = 0xFF;
    TRomImage noSpecies(rom);
    const auto results = WriteStarterLab(noSpecies, Version(), {NoSpecies, Named("Eevee"), 1});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].message, TitleLeft + PokeBall + " 1 holds no species.");
    EXPECT_EQ(results[2].message, DexLeft + PokeBall + " 1 holds no species.");
    for (const TLabWrite& result : results)
        EXPECT_FALSE(result.written);
    EXPECT_EQ(noSpecies.Bytes(), rom);
}

// Missingno. shows on the title screen but has no name, type or Pokédex number to show in the lab.
TEST_P(LabByVersion, MissingnoLeavesTheLabAlone) {
    const TBytes original = fixtures::BuildRom(Version());
    TRomImage image(original);
    // Position 0 is Missingno., whose byte is 0x00. Eevee and Snorlax have full entries, but a
    // region is written whole or not at all, so their texts and flags stay out as well.
    const auto results = WriteStarterLab(image, Version(), {0, Named("Eevee"), Named("Snorlax")});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].written);
    const std::string reason = "Missingno. has no entry in the game's species tables.";
    EXPECT_EQ(results[1].message, TextsLeft + reason);
    EXPECT_EQ(results[2].message, DexLeft + reason);
    // The operand of the first ball's compare, right after the 0xFE at 0x372AF. It shows that the
    // title really took the byte 0x00.
    EXPECT_EQ(image.ReadByte(0x372B0), 0x00);
    EXPECT_EQ(RegionBytes(image.Bytes(), TLabRegion::OakTexts),
              RegionBytes(original, TLabRegion::OakTexts));
    EXPECT_EQ(RegionBytes(image.Bytes(), TLabRegion::PokedexPage),
              RegionBytes(original, TLabRegion::PokedexPage));
}

// ---- writing again ------------------------------------------------------------------------

struct TTripleRow {
    const char* name;
    TTriple balls;
};

// The rows reach the writer's separate cases. The release in another order is not the release for
// the title and the texts. The three names of ten letters need 40 + 42 + 42 = 124 bytes, over the
// block's 122, and so force a short text. Equal starters give two balls the same flag.
std::vector<TTripleRow> TripleRows() {
    return {{"Release", ReleaseBalls},
            {"ReleaseInAnotherOrder", Balls("Bulbasaur", "Charmander", "Squirtle")},
            {"MewEeveeSnorlax", MewEeveeSnorlax()},
            {"TenLetterNames", Balls("Butterfree", "Weepinbell", "Victreebel")},
            {"EqualStarters", Balls("Mew", "Mew", "Eevee")},
            {"PikachuMewtwoDitto", Balls("Pikachu", "Mewtwo", "Ditto")}};
}

TEST_P(LabByVersion, WritingTwiceGivesTheSameFile) {
    for (const TTripleRow& row : TripleRows()) {
        SCOPED_TRACE(row.name);
        TRomImage image = fixtures::BuildImage(Version());
        ExpectAllWritten(Save(image, Version(), row.balls));
        // A copy and not a reference, since the second save writes to the same image.
        const TBytes once = image.Bytes();
        // By now the regions no longer hold the release, so this save succeeds only if the writer
        // recognises what it wrote itself. Otherwise it would leave them alone as foreign.
        ExpectAllWritten(Save(image, Version(), row.balls));
        EXPECT_EQ(Differences(once, image.Bytes()), std::vector<std::size_t>{});
    }
}

// The editor knows its own bytes for any starters, not only those the sites now hold: after
// any earlier save, each later one gives what it would give on the release, down to the
// release itself.
TEST_P(LabByVersion, LaterSavesFollowTheStartersFromAnyEarlierOne) {
    const TBytes original = fixtures::BuildRom(Version());
    for (const TTripleRow& earlier : TripleRows())
        for (const TTripleRow& later : TripleRows()) {
            // Six rows against six make 36 pairs for each version, so the trace has to name both
            // saves.
            SCOPED_TRACE(std::string(earlier.name) + " then " + later.name);
            // The reference: the later starters saved straight onto the release. The earlier save
            // may leave no trace in the other image, such as old text in the padding or an old
            // routine in the free space.
            TRomImage direct(original);
            Save(direct, Version(), later.balls);

            TRomImage image(original);
            Save(image, Version(), earlier.balls);
            ExpectAllWritten(Save(image, Version(), later.balls));
            EXPECT_EQ(Differences(direct.Bytes(), image.Bytes()), std::vector<std::size_t>{});
        }
    TRomImage image(original);
    Save(image, Version(), MewEeveeSnorlax());
    // Going back to the release must restore the free space and the original StarterDex, not only
    // make the game behave the same.
    Save(image, Version(), ReleaseBalls);
    EXPECT_EQ(Differences(original, image.Bytes()), std::vector<std::size_t>{});
}

// Every byte that any write changes is one the model lists, and the list is the regions'
// bytes but for their framing.
TEST_P(LabByVersion, WritableSitesAreTheRegionsButTheirFraming) {
    // These 13 are the single bytes: the title's species and the two address bytes of each far
    // pointer. With the 122, 15 and 36 bytes of the spans below that makes 186. The bank bytes,
    // such as 0x1D19D, are absent because a write keeps them.
    std::vector<std::int32_t> expected = {0x4399,  0x4588,  0x4589,  0x458A,  0x372B0,
                                          0x372B4, 0x372B8, 0x1D19B, 0x1D19C, 0x1D1A5,
                                          0x1D1A6, 0x1D1AF, 0x1D1B0};
    for (const TSpan& span : {TSpan{0x94E06, 122}, TSpan{0x5C0DC, 15}, TSpan{0x5DF15, 36}})
        for (std::size_t at = span.offset; at < span.offset + span.size; ++at)
            expected.push_back(static_cast<std::int32_t>(at));
    // The bytes typed above are not in ascending order. The comparison below also requires the
    // model's list to be sorted, on which the binary search further down depends.
    std::sort(expected.begin(), expected.end());
    const auto sites = LabWritableSites(Version());
    EXPECT_EQ(sites, expected);

    const TBytes original = fixtures::BuildRom(Version());
    for (const TTripleRow& row : TripleRows()) {
        SCOPED_TRACE(row.name);
        TRomImage image(original);
        WriteStarterLab(image, Version(), row.balls);
        // Works one way only: each changed byte must be listed, but a listed byte need not change,
        // as when a new text happens to share a letter with the old one.
        for (std::size_t at : Differences(original, image.Bytes()))
            EXPECT_TRUE(
                std::binary_search(sites.begin(), sites.end(), static_cast<std::int32_t>(at)))
                << "changed 0x" << std::hex << at;
    }
}

TEST_P(LabByVersion, FramingBytesAreTheInstructionsAndCommandsBeforeTheRegions) {
    // 0x3E loads the title's first species, 0xFE begins each compare, and 0x17 begins each far
    // text. The order of the list is part of the check.
    const std::vector<std::pair<std::int32_t, std::uint8_t>> expected = {
        {0x4398, 0x3E},  {0x1D19A, 0x17}, {0x1D1A4, 0x17}, {0x1D1AE, 0x17},
        {0x372AF, 0xFE}, {0x372B3, 0xFE}, {0x372B7, 0xFE}};
    // Copied into pairs because those can be compared and printed with no operators on TFrame.
    std::vector<std::pair<std::int32_t, std::uint8_t>> frames;
    for (const TFrame& frame : LabFramingBytes(Version()))
        frames.emplace_back(frame.offset, frame.expected);
    EXPECT_EQ(frames, expected);
    const TRomImage image = fixtures::BuildImage(Version());
    for (const auto& [offset, byte] : frames)
        EXPECT_EQ(image.ReadByte(offset), byte) << "at 0x" << std::hex << offset;
}

INSTANTIATE_TEST_SUITE_P(RedAndBlue, LabByVersion,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue),
                         [](const auto& info) { return VersionName(info.param); });

// ---- texts that do not fit ------------------------------------------------------------------

struct TLongRow {
    const char* name;
    std::array<const char*, 3> species; // catalogue names; the game's are these in capitals
    std::array<const char*, 3> words;
    // The ball whose text is expected to lose its type word. Each row has at most one.
    int shortBall; // 0 to 2, or -1 when all three fit in full
};

// Changes only a to z and passes other bytes through, whatever the locale.
std::string Capitals(std::string text) {
    for (char& c : text)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

class LongNamesTest : public testing::TestWithParam<TLongRow> {};

// Full texts are 27 bytes plus word and name; a short one is 16 plus the name.
TEST_P(LongNamesTest, LongestTextTakesTheShortFormAndNothingLeavesTheBlock) {
    const TLongRow& row = GetParam();
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue}) {
        SCOPED_TRACE(VersionName(version));
        const TBytes original = fixtures::BuildRom(version);
        TRomImage image(original);
        ExpectAllWritten(
            WriteStarterLab(image, version, Balls(row.species[0], row.species[1], row.species[2])));

        TBytes expected = original;
        TBytes block;
        for (std::size_t i = 0; i < 3; ++i) {
            // A text starts where the earlier ones end, so a short text also moves those after it.
            // In the first row the lengths are 40, 26 and 42, which puts the texts at 0x94E06,
            // 0x94E2E and 0x94E48.
            const std::size_t start = 0x94E06 + block.size();
            // The far pointers stand ten bytes apart: 0x1D19A, 0x1D1A4 and 0x1D1AE.
            const std::size_t pointer = 0x1D19A + 10 * i;
            // Turns the file offset into an address in the bank, low byte first: 0x94E2E becomes
            // 0x4E2E, stored as 0x2E 0x4E. The command before it and the bank after it stay as
            // they are in the fixture.
            expected[pointer + 1] = static_cast<std::uint8_t>((0x4000 + start - 0x94000) & 0xFF);
            expected[pointer + 2] = static_cast<std::uint8_t>((0x4000 + start - 0x94000) >> 8);
            const std::string name = Capitals(row.species[i]);
            const TBytes text = static_cast<int>(i) == row.shortBall
                                    ? fixtures::ShortOakQuestion(name)
                                    : fixtures::OakQuestion(row.words[i], name);
            block.insert(block.end(), text.begin(), text.end());
        }
        // Must come before the resize, which would cut a block that is too long down to 122 bytes
        // and hide the mistake.
        ASSERT_LE(block.size(), 122u);
        // What the texts leave over is filled with 0x50: 40 + 26 + 42 = 108 leaves fourteen of
        // them. Old text may not remain there.
        block.resize(122, 0x50);
        std::copy(block.begin(), block.end(), expected.begin() + 0x94E06);
        EXPECT_EQ(RegionBytes(image.Bytes(), TLabRegion::OakTexts),
                  RegionBytes(expected, TLabRegion::OakTexts));

        // The other two regions are checked elsewhere; every other byte, 0x94E80 among them,
        // must be the fixture's.
        PutRegion(expected, TLabRegion::TitleScreen,
                  RegionBytes(image.Bytes(), TLabRegion::TitleScreen));
        // Copying the written bytes into the expected image takes these two regions out of the
        // comparison below.
        PutRegion(expected, TLabRegion::PokedexPage,
                  RegionBytes(image.Bytes(), TLabRegion::PokedexPage));
        EXPECT_EQ(Differences(expected, image.Bytes()), std::vector<std::size_t>{});
        // The block runs from 0x94E06 for 122 bytes, so 0x94E80 is the first byte after it.
        EXPECT_EQ(image.ReadByte(0x94E80), original[0x94E80]);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, LongNamesTest,
    testing::Values(
        // 40 + 42 + 42: the first of two equally long texts goes short.
        TLongRow{"ButterfreeWeepinbellVictreebel", {"Butterfree", "Weepinbell", "Victreebel"}, {"bug", "plant", "plant"}, 1},
        TLongRow{"VictreebelWeepinbellButterfree", {"Victreebel", "Weepinbell", "Butterfree"}, {"plant", "plant", "bug"}, 0},
        // 45 + 45 + 43.
        TLongRow{"ElectabuzzHitmonchanKangaskhan", {"Electabuzz", "Hitmonchan", "Kangaskhan"}, {"electric", "fighting", "normal"}, 0},
        // 41 + 42 + 40 = 123, one byte too many.
        TLongRow{"OneByteOverTheBlock", {"Charmander", "Weepinbell", "Butterfree"}, {"fire", "plant", "bug"}, 1},
        // 41 + 40 + 41 = 122 fills the block with no 0x50.
        TLongRow{"ExactlyTheBlock", {"Charmander", "Butterfree", "Charmander"}, {"fire", "bug", "fire"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- type words ---------------------------------------------------------------------------

struct TTypeRow {
    const char* name;
    std::uint8_t type;
    // The word Oak says, which is not the type's usual name for every type: 0x16, Grass, gives
    // "plant".
    const char* word; // nullptr: no type
};

class TypeWordTest : public testing::TestWithParam<TTypeRow> {};

TEST_P(TypeWordTest, FirstTypeGivesOaksWord) {
    const TTypeRow& row = GetParam();
    TBytes rom = fixtures::BuildRom(TGameVersion::Red);
    // Eevee is No. 133 and records are 28 bytes long with the first type at byte 6, so this is
    // 0x383DE + 132 * 28 + 6 = 0x39254, the offset in the message below.
    rom[fixtures::FirstTypeByte(Named("Eevee"))] = row.type;
    TRomImage image(rom);
    // Eevee takes the first ball so that its text starts at 0x94E06 whatever the others need. Even
    // with a word of eight letters the texts take 40 + 37 + 40 = 117 bytes, so none goes short and
    // the word stays.
    const auto results =
        WriteStarterLab(image, TGameVersion::Red, Balls("Eevee", "Mew", "Snorlax"));
    ASSERT_EQ(results.size(), 3u);
    // Rows without a word expect a refusal, and the message must give the offending byte as two
    // hex digits.
    if (!row.word) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Oak's question texts were left as they are: Eevee's first type at 0x39254 "
                      "is 0x%02X, which is no type.",
                      row.type);
        EXPECT_EQ(results[1].message, message);
        EXPECT_EQ(RegionBytes(image.Bytes(), TLabRegion::OakTexts),
                  RegionBytes(rom, TLabRegion::OakTexts));
        // With no text written there is nothing to compare below, and the null word may not reach
        // OakQuestion.
        return;
    }
    EXPECT_TRUE(results[1].written) << results[1].message;
    const TBytes text = fixtures::OakQuestion(row.word, "EEVEE");
    // Takes as many bytes as the expected text has, its end included, so the other two texts do
    // not enter the comparison.
    const TBytes first(image.Bytes().begin() + 0x94E06,
                       image.Bytes().begin() + 0x94E06 + static_cast<std::ptrdiff_t>(text.size()));
    EXPECT_EQ(first, text);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeWordTest,
    testing::Values(TTypeRow{"Normal", 0x00, "normal"}, TTypeRow{"Fighting", 0x01, "fighting"},
                    TTypeRow{"Flying", 0x02, "flying"}, TTypeRow{"Poison", 0x03, "poison"},
                    TTypeRow{"Ground", 0x04, "ground"}, TTypeRow{"Rock", 0x05, "rock"},
                    TTypeRow{"Bug", 0x07, "bug"}, TTypeRow{"Ghost", 0x08, "ghost"},
                    TTypeRow{"Fire", 0x14, "fire"}, TTypeRow{"Water", 0x15, "water"},
                    TTypeRow{"Grass", 0x16, "plant"}, TTypeRow{"Electric", 0x17, "electric"},
                    TTypeRow{"Psychic", 0x18, "psychic"}, TTypeRow{"Ice", 0x19, "ice"},
                    TTypeRow{"Dragon", 0x1A, "dragon"}, TTypeRow{"No06", 0x06, nullptr},
                    TTypeRow{"No09", 0x09, nullptr}, TTypeRow{"No13", 0x13, nullptr},
                    TTypeRow{"No1B", 0x1B, nullptr}, TTypeRow{"NoFF", 0xFF, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Mew's record is not the 151st of the table: what stands there must not count.
TEST(StarterLab, MewsTypeComesFromItsOwnRecord) {
    TBytes rom = fixtures::BuildRom(TGameVersion::Red);
    // The factor is 150 because records count from zero, and + 6 is the first type. If the writer
    // used this record for Mew, the text would say "fire" where MewTexts has "psychic".
    rom[0x383DE + 150 * 28 + 6] = 0x14; // fire
    TRomImage image(rom);
    WriteStarterLab(image, TGameVersion::Red, MewEeveeSnorlax());
    EXPECT_EQ(RegionBytes(image.Bytes(), TLabRegion::OakTexts), MewTexts);
}

// ---- regions left alone ---------------------------------------------------------------------

struct TDamageRow {
    // Two sets are needed because the writer and the reader look at different data. The writer
    // also needs the new species' names, types and Pokédex numbers; the reader judges only the
    // region's own bytes. The messages stand in the order of the regions, one for each in
    // leftAlone.
    const char* name;
    std::function<void(TBytes&)> damage;
    std::set<TLabRegion> leftAlone; // by the write of Mew, Eevee and Snorlax
    std::set<TLabRegion> readAlone; // by the reader; every other region reads as the release
    std::vector<std::string> messages;
};

// The rows fall into three groups: damage inside a region, which fills both sets; damage to the
// data of Mew, Eevee or Snorlax, which stops only the writer; and changes just outside a region,
// which stop nothing. Offsets sit on the edges on purpose: 0x5DF38 is the last of the routine's 36
// bytes and 0x5DF39 the first one after them.
std::vector<TDamageRow> DamageRows() {
    using R = TLabRegion;
    // Shared by several rows, whose lambdas capture the offset by value because they run after
    // this function has returned.
    const std::size_t mewName = 0x1C2E6;
    const std::size_t snorlaxNumber = 0x410A7;
    // One sentence for two faults: a wrong bank byte at 0x1D1A7, and an address whose low byte
    // 0x30 lands one byte inside the second text at 0x94E2F.
    const std::string pointers = "the far pointers at 0x1D19A, 0x1D1A4 and 0x1D1AE do not lead to "
                                 "the three texts of the block at 0x94E06.";
    // clang-format off
    return {
        {"AnotherHacksText", [](TBytes& rom) { rom[0x94E2F + 20] = 0x80; }, {R::OakTexts}, {R::OakTexts},
         {TextsLeft + "the block at 0x94E06 holds text this editor did not write."}},
        {"TextsInAnotherBank", [](TBytes& rom) { rom[0x1D1A7] = 0x26; }, {R::OakTexts}, {R::OakTexts},
         {TextsLeft + pointers}},
        {"PointerIntoAText", [](TBytes& rom) { rom[0x1D1A5] = 0x30; }, {R::OakTexts}, {R::OakTexts},
         {TextsLeft + pointers}},
        {"NoFarTextCommand", [](TBytes& rom) { rom[0x1D1AE] = 0x00; }, {R::OakTexts}, {R::OakTexts},
         {TextsLeft + "the byte at 0x1D1AE is 0x00, not 0x17."}},
        {"FileEndsInTheBlock", [](TBytes& rom) { rom.resize(0x94E10); }, {R::OakTexts}, {R::OakTexts},
         {TextsLeft + "the file ends before 0x94E10."}},
        {"TitleLoadDiffers", [](TBytes& rom) { rom[0x4398] = 0x06; }, {R::TitleScreen}, {R::TitleScreen},
         {TitleLeft + "the byte at 0x4398 is 0x06, not 0x3E."}},
        {"TitleCompareDiffers", [](TBytes& rom) { rom[0x372B7] = 0xB8; }, {R::TitleScreen}, {R::TitleScreen},
         {TitleLeft + "the byte at 0x372B7 is 0xB8, not 0xFE."}},
        {"TitleCycleDiffers", [](TBytes& rom) { rom[0x4589] = 0x54; }, {R::TitleScreen}, {R::TitleScreen},
         {TitleLeft + "the species at 0x4399, 0x4588 to 0x458A and 0x372B0 to 0x372B8 were not "
                      "written by this editor."}},
        {"StarterDexChanged", [](TBytes& rom) { rom[0x5C0DD] = 0x4F; }, {R::PokedexPage}, {R::PokedexPage},
         {DexLeft + "StarterDex at 0x5C0DC holds code this editor did not write."}},
        {"FreeSpaceInUse", [](TBytes& rom) { rom[0x5DF38] = 0xC9; }, {R::PokedexPage}, {R::PokedexPage},
         {DexLeft + "bank 0x17's free space at 0x5DF15 holds bytes this editor did not write."}},
        {"MewsNameHoldsACommand", [=](TBytes& rom) { rom[mewName + 1] = 0x4F; }, {R::OakTexts}, {},
         {TextsLeft + "the name of Mew at 0x1C2E6 holds 0x4F, which a text runs as a command."}},
        {"MewsNameIsEmpty", [=](TBytes& rom) { rom[mewName] = 0x50; }, {R::OakTexts}, {},
         {TextsLeft + "the name of Mew at 0x1C2E6 is empty."}},
        {"EeveesTypeIsNoType", [](TBytes& rom) { rom[0x39254] = 0x06; }, {R::OakTexts}, {},
         {TextsLeft + "Eevee's first type at 0x39254 is 0x06, which is no type."}},
        {"SnorlaxHasPokedexNumber0", [=](TBytes& rom) { rom[snorlaxNumber] = 0; },
         {R::OakTexts, R::PokedexPage}, {},
         {TextsLeft + "Snorlax's " + Pokedex + " number at 0x410A7 is 0, not 1 to 151.",
          DexLeft + "Snorlax's " + Pokedex + " number at 0x410A7 is 0, not 1 to 151."}},
        {"SnorlaxHasPokedexNumber152", [=](TBytes& rom) { rom[snorlaxNumber] = 152; },
         {R::OakTexts, R::PokedexPage}, {},
         {TextsLeft + "Snorlax's " + Pokedex + " number at 0x410A7 is 152, not 1 to 151.",
          DexLeft + "Snorlax's " + Pokedex + " number at 0x410A7 is 152, not 1 to 151."}},
        // Just outside the regions: nothing there stops a write.
        {"FreeSpaceUsedAfterTheRoutine", [](TBytes& rom) { rom[0x5DF39] = 0xC9; }, {}, {}, {}},
        {"NextTextChanged", [](TBytes& rom) { rom[0x94E80] = 0x12; }, {}, {}, {}},
        {"ByteBeforeTheCycleChanged", [](TBytes& rom) { rom[0x4587] = 0x12; }, {}, {}, {}},
    };
    // clang-format on
}

class LeftAloneTest : public testing::TestWithParam<TDamageRow> {};

// The damaged region keeps every byte, the user is told which and why, and the others are
// written all the same.
TEST_P(LeftAloneTest, OnlyTheDamagedRegionIsLeftAndTheUserIsTold) {
    const TDamageRow& row = GetParam();
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue}) {
        SCOPED_TRACE(VersionName(version));
        TBytes damaged = fixtures::BuildRom(version);
        row.damage(damaged);
        TRomImage image(damaged);
        const auto results = WriteStarterLab(image, version, MewEeveeSnorlax());
        ASSERT_EQ(results.size(), 3u);
        // A shortened file must keep its length. In FileEndsInTheBlock only ten bytes of the block
        // are left, and the writer may not extend it to fit.
        ASSERT_EQ(image.Bytes().size(), damaged.size());

        // Starts from the damaged bytes, so a region left alone is expected to keep the damage.
        // The others get the bytes typed by hand, not any taken from the writer.
        TBytes expected = damaged;
        std::vector<std::string> messages;
        for (std::size_t i = 0; i < 3; ++i) {
            const TLabRegion region = LabRegions[i];
            SCOPED_TRACE(std::string(LabRegionName(region)));
            EXPECT_EQ(results[i].region, region);
            const bool alone = row.leftAlone.count(region) > 0;
            EXPECT_EQ(results[i].written, !alone);
            if (alone)
                messages.push_back(results[i].message);
            else
                PutRegion(expected, region, MewBytes(version, region));
        }
        // Comparing the lists also checks how many messages there are, so an unexpected refusal
        // fails here as well.
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(Differences(expected, image.Bytes()), std::vector<std::size_t>{});

        // The reader says the same of the region itself; a region whose species' data alone is
        // wrong still holds the release.
        const auto states = ReadStarterLab(TRomImage(damaged), version);
        ASSERT_EQ(states.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const bool alone = row.readAlone.count(LabRegions[i]) > 0;
            // Nothing but the damage has touched this image, so a region that is not refused must
            // read as the release, even where the writer refused it over a species' data.
            EXPECT_EQ(states[i].status, alone ? TLabStatus::LeftAlone : TLabStatus::Release);
            if (alone) {
                // The reader gives the bare reason. Put into a sentence, it must match the
                // writer's message word for word, so that a user reads the same explanation before
                // and after a save.
                EXPECT_EQ(LabLeftAloneMessage(LabRegions[i], states[i].reason), results[i].message);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, LeftAloneTest, testing::ValuesIn(DamageRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the status reader --------------------------------------------------------------------

struct TStatusRow {
    const char* name;
    // Receives a fresh fixture image of the version under test and brings it into the state to be
    // read.
    std::function<void(TRomImage&, TGameVersion)> setup;
    std::array<TLabStatus, 3> expected;
};

std::vector<TStatusRow> StatusRows() {
    using S = TLabStatus;
    // Returns the setup and does not run it. The balls are captured by value because the setup is
    // called long after this function has ended.
    const auto save = [](TTriple balls) {
        return [balls](TRomImage& image, TGameVersion version) { Save(image, version, balls); };
    };
    // Saves first and then changes one byte, to show that a single foreign byte takes a region
    // away from the editor. The rows pick the first compare's 0xFE, the last padding byte of the
    // block, and byte 11 of the routine, which is the low address byte of its third load.
    const auto mewThen = [](std::int32_t at, std::uint8_t byte) {
        return [at, byte](TRomImage& image, TGameVersion version) {
            Save(image, version, MewEeveeSnorlax());
            image.WriteByte(at, byte);
        };
    };
    // clang-format off
    return {
        {"Fixture", [](TRomImage&, TGameVersion) {}, {S::Release, S::Release, S::Release}},
        {"MewEeveeSnorlax", save(MewEeveeSnorlax()), {S::FollowsStarters, S::FollowsStarters, S::FollowsStarters}},
        {"TenLetterNames", save(Balls("Butterfree", "Weepinbell", "Victreebel")),
         {S::FollowsStarters, S::FollowsStarters, S::FollowsStarters}},
        {"ReleaseAgain",
         [](TRomImage& image, TGameVersion version) {
             Save(image, version, MewEeveeSnorlax());
             Save(image, version, ReleaseBalls);
         },
         {S::Release, S::Release, S::Release}},
        // Starters changed with the lab turned off: the regions are still this editor's.
        {"SitesChangedSince",
         [](TRomImage& image, TGameVersion version) {
             Save(image, version, MewEeveeSnorlax());
             TRedBlueStarters values = ReadStarterSites(image, version);
             values.starters = Balls("Pikachu", "Mewtwo", "Ditto");
             // Only the sites change, so the regions still show Mew, Eevee and Snorlax.
             // FollowsStarters therefore says that the editor wrote the bytes, not that they match
             // the current sites.
             WriteStarterSites(image, version, values);
         },
         {S::FollowsStarters, S::FollowsStarters, S::FollowsStarters}},
        {"OurTitleWithItsFramingChanged", mewThen(0x372AF, 0x00),
         {S::LeftAlone, S::FollowsStarters, S::FollowsStarters}},
        {"OurTextsWithTheirPaddingChanged", mewThen(0x94E7F, 0x51),
         {S::FollowsStarters, S::LeftAlone, S::FollowsStarters}},
        {"OurRoutineChanged", mewThen(0x5DF20, 0x00),
         {S::FollowsStarters, S::FollowsStarters, S::LeftAlone}},
        {"AnotherHacksText",
         [](TRomImage& image, TGameVersion) { image.WriteByte(0x94E40, 0x81); },
         {S::Release, S::LeftAlone, S::Release}},
    };
    // clang-format on
}

class LabStatusTest : public testing::TestWithParam<TStatusRow> {};

TEST_P(LabStatusTest, ReaderNamesEachRegionsStatus) {
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue}) {
        SCOPED_TRACE(VersionName(version));
        TRomImage image = fixtures::BuildImage(version);
        GetParam().setup(image, version);
        const auto states = ReadStarterLab(image, version);
        ASSERT_EQ(states.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(LabRegionName(LabRegions[i])));
            EXPECT_EQ(states[i].region, LabRegions[i]);
            // Compares the names and not the enum values, so that a failure prints readable words.
            EXPECT_EQ(LabStatusName(states[i].status), LabStatusName(GetParam().expected[i]));
            // Holds in both directions: a region left alone must give a reason, and any other must
            // have none.
            EXPECT_EQ(states[i].reason.empty(), states[i].status != TLabStatus::LeftAlone);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, LabStatusTest, testing::ValuesIn(StatusRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the wording shown to users beside the keys, which are separate strings: plain ASCII without
// spaces, even where the name has an accent.
TEST(StarterLab, NamesStatusesAndRegionsForTheUser) {
    EXPECT_EQ(LabStatusName(TLabStatus::Release), "release");
    EXPECT_EQ(LabStatusName(TLabStatus::FollowsStarters), "follows the starters");
    EXPECT_EQ(LabStatusName(TLabStatus::LeftAlone), "left alone");
    EXPECT_EQ(LabRegionName(TLabRegion::TitleScreen), "title screen");
    EXPECT_EQ(LabRegionName(TLabRegion::OakTexts), "Oak's question texts");
    EXPECT_EQ(LabRegionName(TLabRegion::PokedexPage), Pokedex + " page");
    EXPECT_EQ(LabRegionKey(TLabRegion::TitleScreen), "titleScreen");
    EXPECT_EQ(LabRegionKey(TLabRegion::OakTexts), "oakTexts");
    EXPECT_EQ(LabRegionKey(TLabRegion::PokedexPage), "pokedexPage");
}

// ---- the routine, run -------------------------------------------------------------------------

// Runs StarterDex with bank 0x17 mapped, as the lab does: every instruction it executes, and
// which Pokédex numbers are owned while the page's predef runs. The predef is taken to
// clobber a and hl.
struct TRun {
    // Empty fault means that the run reached its ret. Only then is flagsAfter filled in; after a
    // fault the listing ends where the run stopped.
    std::vector<std::string> listing;
    std::set<int> ownedAtPredef;
    // One bit for each of 151 numbers takes 19 bytes, 0xD2F7 to 0xD309, with the top bit of the
    // last one left over.
    std::array<std::uint8_t, 19> flagsAfter{};
    std::string fault;
};

TRun RunStarterDex(const TBytes& rom, const std::array<std::uint8_t, 19>& flags) {
    TRun run;
    std::vector<std::uint8_t> ram(0x10000, 0x00);
    std::copy(flags.begin(), flags.end(), ram.begin() + 0xD2F7);
    // Addresses below 0x4000 come from the start of the file, higher ones from bank 0x17: 0x5F15
    // is read at 0x5C000 + 0x1F15 = 0x5DF15.
    const auto fetch = [&rom](unsigned address) -> std::uint8_t {
        return address < 0x4000 ? rom[address] : rom[0x17 * 0x4000 + address - 0x4000];
    };
    // Operands have the low byte first, so 0x15 0x5F gives 0x5F15. The shift binds tighter than
    // the bitwise or.
    const auto word = [&fetch](unsigned address) {
        return fetch(address) | fetch(address + 1) << 8;
    };
    // A format may use the value once or not at all. For "ret" and "xor a" the extra argument is
    // simply ignored.
    const auto say = [&run](const char* format, unsigned value) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        run.listing.push_back(text);
    };
    // Turns the file offset of StarterDex into its address while bank 0x17 is mapped: 0x40DC.
    unsigned pc = 0x4000 + 0x5C0DC % 0x4000, a = 0, hl = 0;
    // Stops a routine that jumps in circles. The longest expected run takes 16 instructions: the
    // jump, six for the sets, two for the predef, six for the resets and the return.
    for (int steps = 0; steps < 64; ++steps) {
        const std::uint8_t op = fetch(pc);
        switch (op) {
        case 0x3E:
            // The assignment inside the call both updates the register and passes the value on to
            // the listing.
            say("ld a,$%02X", a = fetch(pc + 1));
            pc += 2;
            break;
        case 0xAF:
            say("xor a", 0);
            a = 0;
            pc += 1;
            break;
        case 0xEA:
            say("ld ($%04X),a", word(pc + 1));
            ram[word(pc + 1)] = static_cast<std::uint8_t>(a);
            pc += 3;
            break;
        case 0x21:
            say("ld hl,$%04X", hl = word(pc + 1));
            pc += 3;
            break;
        case 0xCB: {
            const std::uint8_t cb = fetch(pc + 1);
            // The middle three bits of the second byte give the bit number, and the low three must
            // be 6 for (hl). 0xF6 is thus "set 6,(hl)" and 0xB6 "res 6,(hl)".
            const unsigned bit = (cb >> 3) & 7;
            if ((cb & 0xC7) == 0xC6) {
                say("set %u,(hl)", bit);
                ram[hl] = static_cast<std::uint8_t>(ram[hl] | 1 << bit);
            } else if ((cb & 0xC7) == 0x86) {
                say("res %u,(hl)", bit);
                ram[hl] = static_cast<std::uint8_t>(ram[hl] & ~(1 << bit));
            } else {
                run.fault = "unexpected CB opcode";
                return run;
            }
            pc += 2;
            break;
        }
        case 0xCD:
            say("call $%04X", word(pc + 1));
            // The page's predef is chosen by a = 0x3D, so both the target and the register have to
            // be right at this moment.
            if (word(pc + 1) != 0x3E6D || a != 0x3D) {
                run.fault = "a call other than the page's predef";
                return run;
            }
            // Number n sits in byte (n - 1) / 8 at bit (n - 1) % 8. For Mew, 150 gives byte 18 and
            // bit 6, which is bit 6 of 0xD309.
            for (int number = 1; number <= 151; ++number)
                if (ram[0xD2F7 + (number - 1) / 8] >> ((number - 1) % 8) & 1)
                    run.ownedAtPredef.insert(number);
            // Spoils both registers, so a routine that reused hl after the call would reset a bit
            // at 0xFFFF and leave the starter owned.
            a = 0xFF;
            hl = 0xFFFF;
            pc += 3;
            break;
        case 0xC3:
            say("jp $%04X", pc = word(pc + 1));
            break;
        case 0xC9:
            say("ret", 0);
            std::copy(ram.begin() + 0xD2F7, ram.begin() + 0xD2F7 + 19, run.flagsAfter.begin());
            return run;
        default:
            run.fault = "unexpected opcode";
            return run;
        }
    }
    // Reached only when the step limit runs out.
    run.fault = "no ret";
    return run;
}

struct TRoutineRow {
    const char* name;
    TTriple balls;
    // The exact set, so a number too many fails just as a missing one does.
    std::set<int> owned; // at the predef
};

class RoutineTest : public testing::TestWithParam<TRoutineRow> {};

TEST_P(RoutineTest, OwnsTheStartersForThePageAndNothingAfter) {
    const TRoutineRow& row = GetParam();
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Blue}) {
        SCOPED_TRACE(VersionName(version));
        TRomImage image = fixtures::BuildImage(version);
        ExpectAllWritten(WriteStarterLab(image, version, row.balls));
        // Starts with nothing owned: what the predef sees can come only from the routine, and all
        // of it has to be gone afterwards.
        const TRun fresh = RunStarterDex(image.Bytes(), {});
        ASSERT_EQ(fresh.fault, "");
        EXPECT_EQ(fresh.ownedAtPredef, row.owned);
        EXPECT_EQ(fresh.flagsAfter, (std::array<std::uint8_t, 19>{}));

        // No. 2 is in no row's balls, so finding it means that the release's own routine is in
        // place. The continue also skips the check for zeros after the jump, which that routine
        // would fail.
        if (row.owned.count(2))
            continue; // the release's routine clears the whole first byte
        // Ours resets only the starters' bits: the player's others stay owned.
        std::array<std::uint8_t, 19> others;
        // Everyone but the starters is owned at first. For Mew, byte 18 goes from 0xFF to 0xBF.
        // The run sets that bit and resets it, so the flags must end as they began.
        others.fill(0xFF);
        for (int number : row.owned)
            others[static_cast<std::size_t>(number - 1) / 8] &=
                static_cast<std::uint8_t>(~(1 << (number - 1) % 8));
        const TRun kept = RunStarterDex(image.Bytes(), others);
        ASSERT_EQ(kept.fault, "");
        EXPECT_EQ(kept.flagsAfter, others);
        // StarterDex is a jump and zeros after it.
        for (std::size_t at = 0x5C0DF; at < 0x5C0DC + 15; ++at)
            EXPECT_EQ(image.Bytes()[at], 0x00);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Starters, RoutineTest,
    testing::Values(TRoutineRow{"MewEeveeSnorlax", MewEeveeSnorlax(), {151, 133, 143}},
                    TRoutineRow{"BulbasaurPikachuMewtwo", Balls("Bulbasaur", "Pikachu", "Mewtwo"), {1, 25, 150}},
                    TRoutineRow{"OneFlagByteForTwo", Balls("Weepinbell", "Butterfree", "Victreebel"), {70, 12, 71}},
                    TRoutineRow{"TwoMews", Balls("Mew", "Mew", "Eevee"), {151, 133}},
                    // The release's own StarterDex owns No. 2 as well.
                    TRoutineRow{"Release", ReleaseBalls, {1, 2, 4, 7}},
                    TRoutineRow{"ReleaseInAnotherOrder", Balls("Squirtle", "Bulbasaur", "Charmander"), {1, 2, 4, 7}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Instruction by instruction, as the lab runs it: the jump, three sets, the predef, three
// resets with hl loaded again, the return; and the release's own routine for its starters.
TEST(StarterLab, RoutineDecodesToTheJumpSetsPredefAndResets) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Red);
    // 0x4B has bits 0, 1, 3 and 6 set, which are numbers 1, 2, 4 and 7. The release stores the
    // whole byte, and zeroes the whole byte afterwards.
    EXPECT_EQ(RunStarterDex(image.Bytes(), {}).listing,
              (std::vector<std::string>{"ld a,$4B", "ld ($D2F7),a", "ld a,$3D", "call $3E6D",
                                        "xor a", "ld ($D2F7),a", "ret"}));
    WriteStarterLab(image, TGameVersion::Red, MewEeveeSnorlax());
    // clang-format off
    EXPECT_EQ(RunStarterDex(image.Bytes(), {}).listing,
              (std::vector<std::string>{"jp $5F15",
                                        "ld hl,$D309", "set 6,(hl)",
                                        "ld hl,$D307", "set 4,(hl)",
                                        "ld hl,$D308", "set 6,(hl)",
                                        "ld a,$3D", "call $3E6D",
                                        "ld hl,$D309", "res 6,(hl)",
                                        "ld hl,$D307", "res 4,(hl)",
                                        "ld hl,$D308", "res 6,(hl)",
                                        "ret"}));
    // clang-format on
}

// ---- Yellow ---------------------------------------------------------------------------------

// Yellow has no such regions: nothing is read or written, even on an image laid out like Red.
TEST(StarterLab, YellowIsUntouched) {
    // Each version is tried on both images, so it is the version passed in, and not what the file
    // looks like, that turns the lab off.
    for (const TBytes& rom :
         {fixtures::BuildRom(TGameVersion::Yellow), fixtures::BuildRom(TGameVersion::Red)}) {
        for (TGameVersion version : {TGameVersion::Yellow, TGameVersion::None}) {
            TRomImage image(rom);
            // An empty list, and not three refusals: callers must not index the results before
            // they know that the version has a lab.
            EXPECT_TRUE(WriteStarterLab(image, version, MewEeveeSnorlax()).empty());
            EXPECT_EQ(image.Bytes(), rom);
            EXPECT_TRUE(ReadStarterLab(image, version).empty());
            EXPECT_TRUE(LabFramingBytes(version).empty());
            EXPECT_TRUE(LabWritableSites(version).empty());
        }
    }
}

// A file that ends before a region is never grown into it.
TEST(StarterLab, ShortFileIsNeverGrown) {
    const TBytes rom = fixtures::ShortRom(317, 0x52);
    TRomImage image(rom);
    const auto results = WriteStarterLab(image, TGameVersion::Red, MewEeveeSnorlax());
    ASSERT_EQ(results.size(), 3u);
    // The message names the first byte of the region that is missing. Here that is each region's
    // first offset; in FileEndsInTheBlock, where the file stops inside the block, it is 0x94E10.
    EXPECT_EQ(results[0].message, TitleLeft + "the file ends before 0x4398.");
    EXPECT_EQ(results[1].message, TextsLeft + "the file ends before 0x1D19A.");
    EXPECT_EQ(results[2].message, DexLeft + "the file ends before 0x5C0DC.");
    // Compares the length as well as the bytes.
    EXPECT_EQ(image.Bytes(), rom);
}

} // namespace
