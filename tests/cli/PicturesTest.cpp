// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli pictures: every species' PNG read back pixel by pixel against the picture and
// the colours the fixture drew; the very bytes the Linux tool writes (so that the Windows
// tool is held to them); nothing else in the folder touched; and a species without a picture
// named, its old file left, the others written, with exit code 4.

#include "CliTest.h"
#include "fixtures/PatchAppliers.h"
#include "fixtures/PictureFixture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace gauntry::clitest {
namespace {

namespace fs = std::filesystem;

// Standard error as the tool means it: Windows ends its lines with CR LF.
std::string Said(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string FileName(int species) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", species);
    return name;
}

struct TRgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel, row by row
};

// libpng's own reader, as any program that opens the file would read it.
TRgbImage ReadPng(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    TRgbImage out;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// The fixture's picture of a species in its colours, as the file must show it.
TRgbImage Expected(int species) {
    const TShadePicture picture = fixtures::FixturePicture(species);
    const auto colours = fixtures::FixtureColours(species);
    TRgbImage out{picture.PixelWidth(), picture.PixelHeight(), {}};
    for (std::uint8_t shade : picture.shades) {
        const TColour& colour = colours[shade];
        out.rgb.insert(out.rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return out;
}

class PicturesTest : public CliTest, public ::testing::WithParamInterface<TGameVersion> {};

TEST_P(PicturesTest, WritesEverySpeciesAsDrawnInItsColours) {
    const std::string rom = PutRom(GetParam());
    const std::string folder = PathOf("made/pictures");
    const TRun run = Run({"pictures", rom, folder});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Said(run.err), "Wrote 151 pictures into \"" + folder + "\"\n");

    std::vector<std::string> names;
    for (int species = 1; species <= 151; ++species)
        names.push_back(FileName(species));
    ASSERT_EQ(ListFolder(fs::u8path(folder)), names);
    for (int species = 1; species <= 151; ++species) {
        const TRgbImage read = ReadPng(Bytes(folder + "/" + FileName(species)));
        const TRgbImage expected = Expected(species);
        EXPECT_EQ(read.width, expected.width) << species;
        EXPECT_EQ(read.height, expected.height) << species;
        EXPECT_TRUE(read.rgb == expected.rgb) << species;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, PicturesTest,
                         ::testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                           TGameVersion::Yellow),
                         [](const auto& info) {
                             return std::string(VersionDisplayName(info.param).substr(9));
                         });

// The snapshot lists each file's size and CRC-32 as the Linux tool writes them for the Red
// fixture; the tool built for Windows must write the same bytes.
TEST_F(CliTest, PicturesAreTheBytesTheLinuxToolWrites) {
    const std::string folder = PathOf("pictures");
    const TRun run = Run({"pictures", PutRom(TGameVersion::Red), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ostringstream list;
    for (int species = 1; species <= 151; ++species) {
        const std::vector<std::uint8_t> bytes = Bytes(folder + "/" + FileName(species));
        char line[64];
        std::snprintf(line, sizeof line, "%s %zu %08X\n", FileName(species).c_str(), bytes.size(),
                      static_cast<unsigned>(fixtures::SlowCrc32(bytes, bytes.size())));
        list << line;
    }
    EXPECT_EQ(list.str(), Snapshot("red-pictures.txt"));
}

TEST_F(CliTest, PicturesReplaceTheirOwnFilesAndTouchNothingElse) {
    const std::string rom = PutRom(TGameVersion::Red);
    const fs::path folder = files_ / "pictures";
    fs::create_directories(folder / "001.png.d");
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    for (const char* name : {"025.png", "152.png", "notes.txt", "001.png.d/001.png"})
        fixtures::WriteFile(folder / name, old);

    const TRun run = Run({"pictures", rom, folder.u8string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadPng(Bytes((folder / "025.png").u8string())).rgb, Expected(25).rgb);
    for (const char* name : {"152.png", "notes.txt", "001.png.d/001.png"})
        EXPECT_EQ(Bytes((folder / name).u8string()), old) << name;
    EXPECT_EQ(ListFolder(folder).size(), 151u + 4u); // 151 pictures, 3 others, the folder
}

TEST_F(CliTest, PicturesNameEachSpeciesWithoutOneAndWriteTheOthers) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Blue);
    rom[fixtures::PictureRecordAt(TGameVersion::Blue, 25)] = 26;
    const std::size_t mew = fixtures::PictureRecordAt(TGameVersion::Blue, 151);
    rom[mew + 11] = 0x00;
    rom[mew + 12] = 0x30;
    const fs::path folder = files_ / "pictures";
    fs::create_directories(folder);
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    fixtures::WriteFile(folder / "025.png", old);

    const TRun run = Run({"pictures", Put("blue.gb", rom), folder.u8string()});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Said(run.err),
              "gauntry-cli: No. 025 Pikachu has no picture: The base stats of Pikachu at 0x3867E "
              "are those of No. 26, not No. 25\n"
              "gauntry-cli: No. 151 Mew has no picture: The picture of Mew points outside bank "
              "0x01 (0x3000)\n"
              "Wrote 149 pictures into \"" +
                  folder.u8string() + "\"; 2 species have none that can be decoded\n");
    EXPECT_EQ(Bytes((folder / "025.png").u8string()), old);
    EXPECT_FALSE(fs::exists(folder / "151.png"));
    EXPECT_EQ(ListFolder(folder).size(), 150u);
    EXPECT_EQ(ReadPng(Bytes((folder / "150.png").u8string())).rgb, Expected(150).rgb);
}

} // namespace
} // namespace gauntry::clitest
