// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <stdexcept>
#include <string>

namespace gauntry::cli {

namespace {

struct TPngOutput {
    std::vector<std::uint8_t>* bytes;
    std::string error;
};

// libpng is C: nothing may throw through it, so an error is kept and reported by jumping out.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<TPngOutput*>(png_get_io_ptr(png));
    bool full = false;
    try {
        output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full)
        png_error(png, "out of memory");
}

void KeepError(png_structp png, png_const_charp message) {
    static_cast<TPngOutput*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor, since libpng leaves it by longjmp on an error.
bool Write(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
           const png_color* palette, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 4);
    // Set, not left to the library's defaults, so that every build writes the same bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> PngOfPicture(const TSpeciesPicture& species) {
    const TShadePicture& picture = species.picture;
    const auto width = static_cast<std::size_t>(picture.PixelWidth());
    const auto height = static_cast<std::size_t>(picture.PixelHeight());

    // Four pixels to a byte, the leftmost in the top bits.
    const std::size_t stride = (width + 3) / 4;
    std::vector<png_byte> packed(stride * height);
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) {
        rows[y] = packed.data() + y * stride;
        for (std::size_t x = 0; x < width; ++x)
            rows[y][x / 4] = static_cast<png_byte>(rows[y][x / 4] | picture.shades[y * width + x]
                                                                        << (6 - 2 * (x % 4)));
    }
    png_color palette[4];
    for (std::size_t k = 0; k < 4; ++k)
        palette[k] = {species.colours[k].red, species.colours[k].green, species.colours[k].blue};

    std::vector<std::uint8_t> bytes;
    TPngOutput output{&bytes, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, KeepError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("Cannot write a PNG picture: out of memory");
    }
    png_set_write_fn(png, &output, AppendBytes, nullptr);
    const bool written = Write(png, info, static_cast<png_uint_32>(width),
                               static_cast<png_uint_32>(height), palette, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("Cannot write a PNG picture: " + output.error);
    return bytes;
}

} // namespace gauntry::cli
