// SPDX-License-Identifier: GPL-3.0-or-later
// The front pictures: the decoder on streams worked out by hand from the format and on
// pictures our own encoder compressed every way the format allows; the bank rule; every
// species of each fixture game read with its colours; and every kind of bad data refused
// with its reason, never read past the bytes given.

#include "model/Pictures.h"
#include "fixtures/PictureEncoder.h"
#include "fixtures/PictureFixture.h"
#include "fixtures/RomFixture.h"
#include "model/Species.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace gauntry;
using fixtures::EncodePicture;
using fixtures::TEncodeChoices;
using Bytes = std::vector<std::uint8_t>;

TPictureDecode Decode(const Bytes& bytes) {
    // A copy of exactly the bytes, so that a read past them is a read past the allocation.
    const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return DecodePicture(copy.get(), bytes.size());
}

TShadePicture Blank(int width, int height) {
    TShadePicture picture;
    picture.width = width;
    picture.height = height;
    picture.shades.assign(static_cast<std::size_t>(picture.PixelWidth() * picture.PixelHeight()),
                          0);
    return picture;
}

void SetShade(TShadePicture& picture, int x, int y, std::uint8_t shade) {
    picture.shades[static_cast<std::size_t>(y * picture.PixelWidth() + x)] = shade;
}

// ---- Streams worked out by hand ----

struct HandRow {
    const char* name;
    Bytes stream;
    TShadePicture expected;
    std::size_t bytesRead;
};

TShadePicture WithShades(std::initializer_list<std::tuple<int, int, std::uint8_t>> pixels) {
    TShadePicture picture = Blank(1, 1);
    for (const auto& [x, y, shade] : pixels)
        SetShade(picture, x, y, shade);
    return picture;
}

std::vector<HandRow> HandRows() {
    return {
        // 0x11: one tile. Plane 1 first (0). Each chunk: a run first (0), of 32 pairs: four 1s
        // and a 0, then 32 - 31 = 1 in five bits. Mode 0 (0) between them.
        {"AllWhite", {0x11, 0x3C, 0x13, 0xC1}, Blank(1, 1), 4},
        // Each chunk: data first (1), the pair 11, then 00 and a run of 31 (11110 00000). The
        // plane's first row is 11000000 delta coded, which is the top left pixel alone.
        {"TopLeftBlack", {0x11, 0x73, 0xC0, 0x73, 0xC0}, WithShades({{0, 0, 3}}), 5},
        // Plane 2 first (1): data 10, a run of 7 (110 000), data 10, a run of 23 (1110 1000),
        // so its first row is 10100000 delta coded, 11000000. Mode 1 (10): plane 1 is stored
        // XORed with plane 2, not delta coded: data 11 and a run of 31 give 11000000 again,
        // which XORed is 0. Two pixels of shade 2. Then padding.
        {"SecondPlaneFirstXored",
         {0x11, 0xE3, 0x08, 0xE8, 0xB9, 0xE0, 0x00},
         WithShades({{0, 0, 2}, {1, 0, 2}}),
         7},
        // A run of fifteen 1s counts 0xFFFF plus sixteen bits, in 16 bits as the game adds:
        // 0x0002 makes one zero pair. Then data 11, and a run of 30 (1110 1111): row 1 of
        // each plane starts 11 delta coded.
        {"SixteenBitRunWraps",
         {0x11, 0x3F, 0xFF, 0x80, 0x00, 0xB3, 0xBC, 0xFF, 0xFE, 0x00, 0x02, 0xCE, 0xF0},
         WithShades({{0, 1, 3}}),
         13},
        // 0xFFFF + 0x0001 wraps to 0, which the game counts as 65536 zeros: the plane fills
        // and the rest of the run is dropped.
        {"RunOf65536FillsThePlane",
         {0x11, 0x3F, 0xFF, 0x80, 0x00, 0x4F, 0xFF, 0xE0, 0x00, 0x10},
         Blank(1, 1),
         10},
    };
}

class PictureHandVector : public testing::TestWithParam<HandRow> {};

TEST_P(PictureHandVector, DecodesToItsShades) {
    const HandRow& row = GetParam();
    const TPictureDecode decoded = Decode(row.stream);
    ASSERT_EQ(decoded.fault, TPictureFault::None);
    EXPECT_EQ(decoded.picture.width, row.expected.width);
    EXPECT_EQ(decoded.picture.height, row.expected.height);
    EXPECT_EQ(decoded.picture.shades, row.expected.shades);
    EXPECT_EQ(decoded.bytesRead, row.bytesRead);

    // Bytes after the picture are never read, and one fewer is never enough.
    Bytes longer = row.stream;
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Decode(longer).bytesRead, row.bytesRead);
    Bytes shorter(row.stream.begin(), row.stream.end() - 1);
    EXPECT_EQ(Decode(shorter).fault, TPictureFault::DataEnds);
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureHandVector, testing::ValuesIn(HandRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pictures our encoder compressed ----

std::vector<std::pair<std::string, TShadePicture>> Pictures() {
    std::vector<std::pair<std::string, TShadePicture>> pictures;
    std::mt19937 random(20240613);
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1, 1}, {7, 7}, {5, 5}, {3, 6}, {7, 1}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        TShadePicture noise = Blank(width, height);
        for (auto& shade : noise.shades)
            shade = static_cast<std::uint8_t>(random() % 4);
        pictures.emplace_back("noise " + size, noise);

        TShadePicture black = Blank(width, height);
        black.shades.assign(black.shades.size(), 3);
        pictures.emplace_back("black " + size, black);

        // Runs of zeros that start in one byte column and end in the next.
        TShadePicture stripes = Blank(width, height);
        for (int y = 0; y < stripes.PixelHeight(); ++y)
            for (int x = 0; x < stripes.PixelWidth(); x += 8)
                SetShade(stripes, x + (y * 3) % 8, y, static_cast<std::uint8_t>(1 + y % 3));
        pictures.emplace_back("sparse " + size, stripes);

        pictures.emplace_back("white " + size, Blank(width, height));
    }
    for (int species : {1, 25, 150})
        pictures.emplace_back("fixture No. " + std::to_string(species),
                              fixtures::FixturePicture(species));
    return pictures;
}

TEST(PictureRoundTrip, EveryModeOrderAndClosingRunGivesThePictureBack) {
    for (const auto& [name, picture] : Pictures())
        for (int mode = 0; mode <= 2; ++mode)
            for (bool highFirst : {false, true})
                for (std::size_t runPastEnd : {0u, 1u, 5000u}) {
                    TEncodeChoices choices;
                    choices.mode = mode;
                    choices.highPlaneFirst = highFirst;
                    choices.runPastEnd = runPastEnd;
                    SCOPED_TRACE(name + ", mode " + std::to_string(mode) +
                                 (highFirst ? ", high plane first" : ", low plane first") +
                                 ", closing run " + std::to_string(runPastEnd) + " past");
                    const Bytes stream = EncodePicture(picture, choices);
                    const TPictureDecode decoded = Decode(stream);
                    ASSERT_EQ(decoded.fault, TPictureFault::None);
                    EXPECT_EQ(decoded.picture.width, picture.width);
                    EXPECT_EQ(decoded.picture.height, picture.height);
                    EXPECT_EQ(decoded.picture.shades, picture.shades);
                    EXPECT_EQ(decoded.bytesRead, stream.size());
                }
}

TEST(PictureDecode, EveryShortenedStreamEndsTheDataAndReadsNoFurther) {
    TEncodeChoices choices;
    choices.mode = 2;
    const Bytes stream = EncodePicture(fixtures::FixturePicture(7), choices);
    for (std::size_t size = 0; size < stream.size(); ++size) {
        const TPictureDecode decoded = Decode(Bytes(stream.begin(), stream.begin() + size));
        EXPECT_EQ(decoded.fault, TPictureFault::DataEnds) << size;
        EXPECT_LE(decoded.bytesRead, size);
        EXPECT_TRUE(decoded.picture.shades.empty());
    }
}

TEST(PictureDecode, RefusesSizesOutsideOneToSevenTiles) {
    for (std::uint8_t size : {0x00, 0x01, 0x10, 0x08, 0x80, 0x78, 0x87, 0xFF}) {
        const TPictureDecode decoded = Decode({size, 0x3C, 0x13, 0xC1});
        EXPECT_EQ(decoded.fault, TPictureFault::BadSize) << int{size};
        EXPECT_TRUE(decoded.picture.shades.empty());
    }
}

TEST(PictureDecode, RefusesARunCountedPastSixteenBits) {
    // Sixteen 1s: the game has no offset for a seventeenth bit and would read its own code.
    fixtures::TBitWriter out;
    out.Bits(0x11, 8);
    out.Bits(0b00, 2); // plane 1 first, a run first
    out.Bits(0xFFFF, 16);
    out.Bits(0, 24);
    EXPECT_EQ(Decode(out.Bytes()).fault, TPictureFault::RunTooLong);
}

// ---- The bank ----

TEST(PictureBank, FollowsTheInternalByte) {
    const struct {
        TGameVersion version;
        std::uint8_t index;
        int bank;
    } rows[] = {
        {TGameVersion::Red, 0x15, 0x01},    {TGameVersion::Blue, 0x15, 0x01},
        {TGameVersion::Yellow, 0x15, 0x09}, {TGameVersion::Red, 0xB6, 0x0B},
        {TGameVersion::Yellow, 0xB6, 0x0B}, {TGameVersion::Red, 0x00, 0x09},
        {TGameVersion::Red, 0x1E, 0x09},    {TGameVersion::Red, 0x1F, 0x0A},
        {TGameVersion::Red, 0x49, 0x0A},    {TGameVersion::Red, 0x4A, 0x0B},
        {TGameVersion::Red, 0x73, 0x0B},    {TGameVersion::Red, 0x74, 0x0C},
        {TGameVersion::Red, 0x98, 0x0C},    {TGameVersion::Red, 0x99, 0x0D},
        {TGameVersion::Yellow, 0xFF, 0x0D},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PictureBank(row.version, row.index), row.bank) << int{row.index};
    EXPECT_EQ(BankOffset(0x0A, 0x4000), 0x28000);
    EXPECT_EQ(BankOffset(0x01, 0x7FFF), 0x7FFF);
}

TEST(PictureFrame, CentresAcrossAndSitsAtTheBottom) {
    EXPECT_EQ(FramePlacement(7, 7).x, 0);
    EXPECT_EQ(FramePlacement(7, 7).y, 0);
    EXPECT_EQ(FramePlacement(6, 6).x, 1);
    EXPECT_EQ(FramePlacement(6, 6).y, 1);
    EXPECT_EQ(FramePlacement(5, 5).x, 1);
    EXPECT_EQ(FramePlacement(5, 5).y, 2);
    EXPECT_EQ(FramePlacement(1, 1).x, 3);
    EXPECT_EQ(FramePlacement(1, 1).y, 6);
}

// ---- Colours ----

TEST(PictureColours, WidenEachFiveBitChannel) {
    const struct {
        std::uint16_t word;
        TColour colour;
    } rows[] = {
        {0x0000, {0, 0, 0}},    {0x7FFF, {255, 255, 255}}, {0x001F, {255, 0, 0}},
        {0x03E0, {0, 255, 0}},  {0x7C00, {0, 0, 255}},     {0x8000, {0, 0, 0}},
        {0x0001, {8, 0, 0}},    {0x0010, {132, 0, 0}},     {0x4210, {132, 132, 132}},
        {0x2D6B, {90, 90, 90}},
    };
    for (const auto& row : rows) {
        const TColour colour = ColourFromRgb555(row.word);
        EXPECT_EQ(colour, row.colour) << row.word;
    }
}

// ---- Every species of the fixture games ----

class FixturePictures : public testing::TestWithParam<TGameVersion> {};

TEST_P(FixturePictures, EverySpeciesReadsAsDrawnInItsColours) {
    const TRomImage image = fixtures::BuildImage(GetParam());
    for (int species = 1; species <= 151; ++species) {
        const TPictureRead read = ReadFrontPicture(image, GetParam(), species);
        ASSERT_TRUE(read.picture) << species << ": " << read.error;
        const TShadePicture expected = fixtures::FixturePicture(species);
        EXPECT_EQ(read.picture->picture.width, expected.width) << species;
        EXPECT_EQ(read.picture->picture.shades, expected.shades) << species;
        EXPECT_EQ(read.picture->colours, fixtures::FixtureColours(species)) << species;
        EXPECT_EQ(read.error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Games, FixturePictures,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         [](const auto& info) {
                             return std::string(VersionDisplayName(info.param).substr(9));
                         });

TEST(FrontPicture, ColoursFollowThePaletteNumberAndThePalette) {
    Bytes rom = fixtures::BuildRom(TGameVersion::Red);
    const int pikachu = 25;
    // Onto Ivysaur's palette, whose lightest colour then changes.
    ASSERT_NE(fixtures::FixtureColours(2), fixtures::FixtureColours(pikachu));
    rom[fixtures::PaletteNumberAt(TGameVersion::Red, pikachu)] =
        rom[fixtures::PaletteNumberAt(TGameVersion::Red, 2)];
    const std::size_t palette = 0x72660 + 8 * rom[fixtures::PaletteNumberAt(TGameVersion::Red, 2)];
    rom[palette] = 0x1F;
    rom[palette + 1] = 0x00;
    const auto read = ReadFrontPicture(TRomImage(rom), TGameVersion::Red, pikachu);
    ASSERT_TRUE(read.picture) << read.error;
    auto expected = fixtures::FixtureColours(2);
    expected[0] = {255, 0, 0};
    EXPECT_EQ(read.picture->colours, expected);
}

TEST(FrontPicture, MewsRecordIsRedAndBluesOwnButInYellowsTable) {
    for (TGameVersion version : {TGameVersion::Red, TGameVersion::Yellow}) {
        Bytes rom = fixtures::BuildRom(version);
        rom[0x383DE + 28 * 150] ^= 0xFF; // No. 151 in the shared table
        const auto read = ReadFrontPicture(TRomImage(rom), version, 151);
        EXPECT_EQ(read.picture.has_value(), !IsYellow(version)) << read.error;
    }
}

// ---- Refusals ----

struct RefusalRow {
    const char* name;
    TGameVersion version;
    int species;
    std::function<void(Bytes&)> damage;
    std::string reason; // what the error must say
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

// The species' record, its picture and its bytes in the fixture.
std::size_t Record(int species, TGameVersion version = TGameVersion::Red) {
    return fixtures::PictureRecordAt(version, species);
}

void PointPicture(Bytes& rom, int species, std::uint16_t address,
                  TGameVersion version = TGameVersion::Red) {
    rom[Record(species, version) + 11] = static_cast<std::uint8_t>(address & 0xFF);
    rom[Record(species, version) + 12] = static_cast<std::uint8_t>(address >> 8);
}

// Pikachu (0x54) is in bank 0x0B, Bulbasaur (0x99) in 0x0D.
std::vector<RefusalRow> RefusalRows() {
    const auto red = TGameVersion::Red;
    return {
        {"Missingno", red, 0, [](Bytes&) {}, "Missingno. has no picture"},
        {"PositionOutsideTheList", red, 152, [](Bytes&) {}, "There is no species at position 152"},
        {"NegativePosition", red, -1, [](Bytes&) {}, "There is no species at position -1"},
        {"RecordOfAnotherNumber", red, 25, [](Bytes& rom) { rom[Record(25)] = 26; },
         "The base stats of Pikachu at 0x3867E are those of No. 26, not No. 25"},
        {"RecordPastTheFile", red, 151, [](Bytes& rom) { rom.resize(0x4260); },
         "The base stats of Mew at 0x0425B lie past the end of the file"},
        {"SizeOfEightTiles", red, 25, [](Bytes& rom) { rom[Record(25) + 10] = 0x88; },
         "The picture of Pikachu is 8 by 8 tiles (0x88); the game draws only square pictures "
         "of 1 to 7 tiles"},
        {"SizeOfNoTiles", red, 25, [](Bytes& rom) { rom[Record(25) + 10] = 0x00; },
         "is 0 by 0 tiles (0x00)"},
        {"SizeNotSquare", red, 25, [](Bytes& rom) { rom[Record(25) + 10] = 0x56; },
         "is 5 by 6 tiles (0x56)"},
        {"SizeDiffersFromThePictures", red, 25, [](Bytes& rom) { rom[Record(25) + 10] = 0x33; },
         "its base stats as 0x33"},
        {"PictureOfAnotherSize", red, 25,
         [](Bytes& rom) { rom[fixtures::PictureAt(rom, TGameVersion::Red, 25)] = 0x99; },
         "gives its size as 0x99, its base stats as 0x"},
        {"AddressBelowTheBank", red, 25, [](Bytes& rom) { PointPicture(rom, 25, 0x3FFF); },
         "The picture of Pikachu points outside bank 0x0B (0x3FFF)"},
        {"AddressAboveTheBank", red, 1, [](Bytes& rom) { PointPicture(rom, 1, 0x8000); },
         "The picture of Bulbasaur points outside bank 0x0D (0x8000)"},
        {"StreamRunsPastTheBank", red, 25,
         [](Bytes& rom) {
             // The picture moved to the bank's last bytes, whole but for its end; the next
             // bank's first bytes would finish it if they were read.
             const std::size_t from = fixtures::PictureAt(rom, TGameVersion::Red, 25);
             const std::size_t to = 0x30000 - 20;
             std::copy(rom.begin() + static_cast<std::ptrdiff_t>(from),
                       rom.begin() + static_cast<std::ptrdiff_t>(from + 200),
                       rom.begin() + static_cast<std::ptrdiff_t>(to));
             PointPicture(rom, 25, static_cast<std::uint16_t>(0x8000 - 20));
         },
         "The picture of Pikachu at 0x2FFEC runs past the end of bank 0x0B"},
        // Only Red and Blue's Mew has its record in the file before its picture.
        {"StreamRunsPastTheFile", red, 151,
         [](Bytes& rom) { rom.resize(fixtures::PictureAt(rom, TGameVersion::Red, 151) + 20); },
         "The picture of Mew at 0x06000 runs past the end of the file"},
        {"PictureStartsPastTheFile", red, 151,
         [](Bytes& rom) { rom.resize(fixtures::PictureAt(rom, TGameVersion::Red, 151)); },
         "The picture of Mew at 0x06000 lies past the end of the file"},
        {"RunCountedPastSixteenBits", red, 25,
         [](Bytes& rom) {
             const std::size_t at = fixtures::PictureAt(rom, TGameVersion::Red, 25);
             const Bytes stream = {0x66, 0x3F, 0xFF, 0xC0, 0x00};
             std::copy(stream.begin(), stream.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
         },
         "counts a run of zeros past 16 bits"},
        {"PaletteNumberPastTheFile", red, 25, [](Bytes& rom) { rom.resize(0x725C8 + 20); },
         "The palette number of Pikachu at 0x725E1 lies past the end of the file"},
        {"PalettePastTheFile", red, 25, [](Bytes& rom) { rom.resize(0x72660 + 8 * 0x11 + 7); },
         "The palette of Pikachu at 0x726E8 lies past the end of the file"},
        {"YellowRecordOfAnotherNumber", TGameVersion::Yellow, 151,
         [](Bytes& rom) { rom[Record(151, TGameVersion::Yellow)] = 0; },
         "The base stats of Mew at 0x39446 are those of No. 0, not No. 151"},
    };
}

class PictureRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(PictureRefusal, GivesNoPictureAndSaysWhy) {
    const RefusalRow& row = GetParam();
    Bytes rom = fixtures::BuildRom(row.version);
    row.damage(rom);
    const TPictureRead read = ReadFrontPicture(TRomImage(rom), row.version, row.species);
    EXPECT_FALSE(read.picture);
    EXPECT_NE(read.error.find(row.reason), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureRefusal, testing::ValuesIn(RefusalRows()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
