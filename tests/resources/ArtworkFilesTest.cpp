// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures have the sizes and pixel formats the windows, the Windows shell and
// the Linux desktop expect, and they decode: a picture that Qt cannot read shows as nothing
// at all, with no error anywhere.

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using gauntry::fixtures::ReadFile;

const fs::path kSourceDir = GAUNTRY_SOURCE_DIR;

std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{Le16(b, at)} | std::uint32_t{Le16(b, at + 2)} << 16;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colourType = 0;
    std::vector<Rgba> pixels; // row by row from the top; alpha 255 without an alpha channel

    const Rgba& at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Decodes an 8-bit RGB or RGBA PNG without interlacing, checking the signature, every
// chunk's CRC and the length of the image data. Returns what is wrong, or an empty text.
std::string DecodePng(const Bytes& file, Picture& out) {
    static const std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
        return "no PNG signature";
    Bytes compressed;
    bool sawHeader = false, sawEnd = false;
    std::uint8_t bitDepth = 0, interlace = 0;
    for (std::size_t at = 8; !sawEnd;) {
        if (at + 12 > file.size())
            return "file ends inside a chunk";
        const std::uint32_t length = Be32(file, at);
        if (length > file.size() - at - 12)
            return "chunk runs past the end of the file";
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0, nullptr, 0), &file[at + 4], static_cast<uInt>(length + 4)));
        if (crc != Be32(file, at + 8 + length))
            return "bad CRC in chunk " + type;
        if (!sawHeader) {
            if (type != "IHDR" || length != 13)
                return "the first chunk is not a 13-byte IHDR";
            const Bytes header(data, data + 13);
            out.width = Be32(header, 0);
            out.height = Be32(header, 4);
            bitDepth = header[8];
            out.colourType = header[9];
            interlace = header[12];
            sawHeader = true;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            sawEnd = true;
            if (at + 12 != file.size())
                return "bytes after IEND";
        }
        at += 12 + length;
    }
    if (bitDepth != 8 || interlace != 0 || (out.colourType != 2 && out.colourType != 6))
        return "not 8-bit RGB or RGBA without interlacing";

    const std::size_t channels = out.colourType == 6 ? 4 : 3;
    const std::size_t stride = out.width * channels;
    Bytes raw(out.height * (stride + 1));
    uLongf rawLength = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawLength, compressed.data(),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        rawLength != raw.size())
        return "image data does not inflate to exactly the picture's size";

    Bytes previous(stride, 0), row(stride);
    out.pixels.clear();
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= channels ? row[i - channels] : 0;
            const int up = previous[i];
            const int upLeft = i >= channels ? previous[i - channels] : 0;
            if (filter > 4)
                return "unknown filter type " + std::to_string(filter);
            const int predictors[] = {0, left, up, (left + up) / 2, Paeth(left, up, upLeft)};
            const int predictor = predictors[filter];
            row[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
        for (std::size_t x = 0; x < out.width; ++x) {
            const std::uint8_t* p = &row[x * channels];
            out.pixels.push_back({p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t{255}});
        }
        previous = row;
    }
    return {};
}

Picture LoadPicture(const fs::path& relative) {
    Picture picture;
    const std::string error = DecodePng(ReadFile(kSourceDir / relative), picture);
    EXPECT_EQ(error, "") << relative;
    return picture;
}

struct PictureRow {
    const char* name;
    const char* path;
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t colourType; // 2 RGB, 6 RGBA
};

const PictureRow kPictures[] = {
    {"BannerIsRgbWithoutAlpha", "ui/images/banner.png", 478, 96, 2},
    {"Arrow", "ui/images/arrow.png", 32, 32, 6},
    {"MenuOpen", "ui/images/menu-open.png", 16, 16, 6},
    {"MenuSave", "ui/images/menu-save.png", 16, 16, 6},
    {"MenuQuit", "ui/images/menu-quit.png", 16, 16, 6},
    {"MenuAbout", "ui/images/menu-about.png", 16, 16, 6},
    {"AboutArtwork", "ui/images/about.png", 93, 124, 6},
    {"LinuxIcon16", "app/linux/icons/gauntry-16.png", 16, 16, 6},
    {"LinuxIcon22", "app/linux/icons/gauntry-22.png", 22, 22, 6},
    {"LinuxIcon24", "app/linux/icons/gauntry-24.png", 24, 24, 6},
    {"LinuxIcon32", "app/linux/icons/gauntry-32.png", 32, 32, 6},
    {"LinuxIcon48", "app/linux/icons/gauntry-48.png", 48, 48, 6},
    {"LinuxIcon64", "app/linux/icons/gauntry-64.png", 64, 64, 6},
    {"LinuxIcon128", "app/linux/icons/gauntry-128.png", 128, 128, 6},
    {"LinuxIcon256", "app/linux/icons/gauntry-256.png", 256, 256, 6},
};

// Shows the file's path, not the row's bytes, in test names and messages.
void PrintTo(const PictureRow& row, std::ostream* os) {
    *os << row.path;
}

class PictureFile : public testing::TestWithParam<PictureRow> {};

// A picture with an alpha channel that is all opaque has lost its transparency; one that
// is all transparent shows nothing.
TEST_P(PictureFile, HasItsSizeColourTypeAndTransparency) {
    const PictureRow& row = GetParam();
    const Picture picture = LoadPicture(row.path);
    EXPECT_EQ(picture.width, row.width);
    EXPECT_EQ(picture.height, row.height);
    EXPECT_EQ(picture.colourType, row.colourType);
    ASSERT_EQ(picture.pixels.size(), std::size_t{row.width} * row.height);
    if (row.colourType == 6) {
        std::size_t transparent = 0, opaque = 0;
        for (const Rgba& p : picture.pixels) {
            transparent += p.a == 0;
            opaque += p.a == 255;
        }
        EXPECT_GT(transparent, 0u);
        EXPECT_GT(opaque, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, PictureFile, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureRow>& info) {
                             return std::string(info.param.name);
                         });

// The window shows the arrow in a box 30 rows high: anything in the last two rows is cut
// off. Its opaque part narrows from top to bottom and is green.
TEST(ArrowPicture, IsAGreenTrianglePointingDownInsideTheVisibleRows) {
    const Picture arrow = LoadPicture("ui/images/arrow.png");
    ASSERT_EQ(arrow.height, 32u);
    std::vector<int> widths;
    for (std::uint32_t y = 0; y < arrow.height; ++y) {
        int width = 0;
        for (std::uint32_t x = 0; x < arrow.width; ++x)
            width += arrow.at(x, y).a != 0;
        widths.push_back(width);
    }
    EXPECT_EQ(widths[30], 0);
    EXPECT_EQ(widths[31], 0);
    EXPECT_GT(widths[5], widths[15]);
    EXPECT_GT(widths[15], widths[25]);
    EXPECT_GT(widths[25], 0);
    const Rgba middle = arrow.at(16, 12);
    EXPECT_EQ(middle.a, 255);
    EXPECT_GT(middle.g, middle.r);
    EXPECT_GT(middle.g, middle.b);
}

// MAINICON: one 64 x 64 image, 24 bits per pixel with a 1-bit AND mask, 12,862 bytes.
constexpr std::size_t kIconFileSize = 12862;
constexpr std::size_t kImageOffset = 6 + 16;
constexpr std::size_t kColourRowBytes = 64 * 3;
constexpr std::size_t kMaskRowBytes = 8;                 // 64 bits, already 4-aligned
constexpr std::size_t kColourOffset = kImageOffset + 40; // after BITMAPINFOHEADER
constexpr std::size_t kMaskOffset = kColourOffset + 64 * kColourRowBytes;

TEST(MainIcon, IsOne64x64ImageAt24BitsWithAMask) {
    const Bytes ico = ReadFile(kSourceDir / "app/MAINICON.ico");
    ASSERT_EQ(ico.size(), kIconFileSize);
    // ICONDIR
    EXPECT_EQ(Le16(ico, 0), 0) << "reserved";
    EXPECT_EQ(Le16(ico, 2), 1) << "type: icon";
    EXPECT_EQ(Le16(ico, 4), 1) << "image count";
    // ICONDIRENTRY: 64 is written as 64 (0 would mean 256)
    EXPECT_EQ(ico[6], 64) << "width";
    EXPECT_EQ(ico[7], 64) << "height";
    EXPECT_EQ(ico[8], 0) << "palette size";
    EXPECT_EQ(ico[9], 0) << "reserved";
    EXPECT_EQ(Le16(ico, 12), 24) << "bits per pixel";
    EXPECT_EQ(Le32(ico, 14), kIconFileSize - kImageOffset) << "image size";
    EXPECT_EQ(Le32(ico, 18), kImageOffset) << "image offset";
    // BITMAPINFOHEADER: height counts the colour bitmap and the mask
    EXPECT_EQ(Le32(ico, kImageOffset + 0), 40u) << "biSize";
    EXPECT_EQ(Le32(ico, kImageOffset + 4), 64u) << "biWidth";
    EXPECT_EQ(Le32(ico, kImageOffset + 8), 128u) << "biHeight";
    EXPECT_EQ(Le16(ico, kImageOffset + 12), 1) << "biPlanes";
    EXPECT_EQ(Le16(ico, kImageOffset + 14), 24) << "biBitCount";
    EXPECT_EQ(Le32(ico, kImageOffset + 16), 0u) << "biCompression: BI_RGB";
    EXPECT_EQ(kMaskOffset + 64 * kMaskRowBytes, kIconFileSize);
}

// The Windows icon and the Linux icon are the same picture, and the mask is the right way
// round: set where the picture is transparent, with black under it.
TEST(MainIcon, MaskAndColoursMatchTheLinuxIcon) {
    const Bytes ico = ReadFile(kSourceDir / "app/MAINICON.ico");
    ASSERT_EQ(ico.size(), kIconFileSize);
    const Picture png = LoadPicture("app/linux/icons/gauntry-64.png");
    ASSERT_EQ(png.width, 64u);
    ASSERT_EQ(png.height, 64u);
    int mismatches = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
        const std::size_t row = 63 - y; // both bitmaps are stored bottom-up
        for (std::uint32_t x = 0; x < 64; ++x) {
            const std::uint8_t* bgr = &ico[kColourOffset + row * kColourRowBytes + x * 3];
            const bool masked = ico[kMaskOffset + row * kMaskRowBytes + x / 8] & (0x80 >> (x % 8));
            const Rgba& p = png.at(x, y);
            const bool transparent = p.a < 128;
            const bool same = masked == transparent &&
                              (transparent ? bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0
                                           : bgr[0] == p.b && bgr[1] == p.g && bgr[2] == p.r);
            if (!same && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Every size of the Linux icon is the one picture: the larger ones repeat each pixel of the
// 64 px one, the smaller ones cover the same share of their square, in the same place.
TEST(LinuxIcons, AreThe64PixelPictureAtEverySize) {
    const Picture base = LoadPicture("app/linux/icons/gauntry-64.png");
    ASSERT_EQ(base.width, 64u);
    const auto coverage = [](const Picture& p, std::uint32_t top, std::uint32_t bottom) {
        double sum = 0;
        for (std::uint32_t y = top; y < bottom; ++y)
            for (std::uint32_t x = 0; x < p.width; ++x)
                sum += p.at(x, y).a / 255.0;
        return sum / (double(p.width) * p.height);
    };
    for (const std::uint32_t size : {16u, 22u, 24u, 32u, 48u, 128u, 256u}) {
        const Picture icon =
            LoadPicture("app/linux/icons/gauntry-" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.width, size);
        if (size % 64 == 0) {
            const std::uint32_t factor = size / 64;
            int mismatches = 0;
            for (std::uint32_t y = 0; y < size; ++y)
                for (std::uint32_t x = 0; x < size; ++x) {
                    const Rgba& a = icon.at(x, y);
                    const Rgba& b = base.at(x / factor, y / factor);
                    mismatches += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
                }
            EXPECT_EQ(mismatches, 0) << size;
        }
        // The top half holds the leaves, the bottom half the head: a picture drawn off its
        // place or cropped shifts the share between them.
        EXPECT_NEAR(coverage(icon, 0, size / 2), coverage(base, 0, 32), 0.02) << size;
        EXPECT_NEAR(coverage(icon, size / 2, size), coverage(base, 32, 64), 0.02) << size;
    }
}

} // namespace
