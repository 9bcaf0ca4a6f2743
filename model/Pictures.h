// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Each species' front picture as the game draws it, read from the image itself so that a
// hack's own pictures show. The species' base-stats record gives the picture's size and its
// address; the species' internal byte picks the bank; the picture is the game's compressed
// pair of bit planes; its colours are the species' palette of four RGB555 colours.
//
// DecodePicture takes bytes and gives shades, nothing else: every read is bounded by the
// bytes it is given, every loop by the picture's size (at most 7 x 7 tiles). Whatever the
// game would draw as garbage, or could not draw at all, comes back as no picture, with the
// reason in words for the user.

#include "GameVersion.h"
#include "RomImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauntry {

inline constexpr int TilePixels = 8;
// The game decodes into buffers of 7 x 7 tiles and shows its pictures in such a frame.
inline constexpr int MaxPictureTiles = 7;

// Where the size byte (high nibble width, low nibble height, in tiles) and the picture's
// address (little-endian, within its bank) lie in a base-stats record.
inline constexpr int RecordPictureSize = 10;
inline constexpr int RecordFrontPicture = 11;

// The species' palette numbers, one byte per Pokédex number from 0, and the palettes, eight
// bytes each.
inline constexpr std::int32_t RedBluePaletteNumbers = 0x725C8;
inline constexpr std::int32_t YellowPaletteNumbers = 0x72921;
inline constexpr std::int32_t RedBluePalettes = 0x72660;
inline constexpr std::int32_t YellowPalettes = 0x729B9;
inline constexpr int PaletteSize = 8;

// The bank holding the front picture of a species by its internal byte: Red and Blue's Mew
// alone in bank 0x01, otherwise banks 0x09 to 0x0D by ranges of the byte.
int PictureBank(TGameVersion version, std::uint8_t internalByte);

// The file offset of an address 0x4000 to 0x7FFF of a bank.
std::int32_t BankOffset(int bank, std::uint16_t address);

// A picture as shades, 0 white to 3 black, row by row from the top left.
struct TShadePicture {
    int width = 0;  // in tiles
    int height = 0; // in tiles
    std::vector<std::uint8_t> shades;
    int PixelWidth() const { return width * TilePixels; }
    int PixelHeight() const { return height * TilePixels; }
};

enum class TPictureFault {
    None,
    BadSize,    // a width or height of 0, or more than 7 tiles
    DataEnds,   // the picture needs more bytes than it was given
    RunTooLong, // a run of zeros whose length takes more than 16 bits to count
};

struct TPictureDecode {
    TShadePicture picture; // empty unless fault is None
    TPictureFault fault = TPictureFault::None;
    std::size_t bytesRead = 0; // up to the fault, or the whole picture
};

// Decodes one compressed picture from `size` bytes at `data`; reads no byte beyond them.
TPictureDecode DecodePicture(const std::uint8_t* data, std::size_t size);

struct TColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TColour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const TColour& other) const { return !(*this == other); }
};

// A Game Boy Color word: red in bits 0-4, green 5-9, blue 10-14, each widened to 8 bits so
// that 0 stays 0 and 31 becomes 255.
TColour ColourFromRgb555(std::uint16_t word);

// A species' front picture in its colours: shade k is drawn in colours[k], lightest first.
struct TSpeciesPicture {
    TShadePicture picture;
    std::array<TColour, 4> colours;
};

struct TPictureRead {
    std::optional<TSpeciesPicture> picture;
    std::string error; // why there is no picture, when there is none
};

// The front picture of species 1 to 151 (Pokédex numbers) in its colours. Refused, with the
// reason: Missingno. and positions outside the list; a base-stats record past the end of the
// file, or whose first byte is not the species' number; a size other than 1 to 7 tiles, or
// not square (the game's drawing reads the size the other way round from its decoder); a
// picture whose own size differs from its record's; an address outside its bank; a picture
// that runs past its bank or the file or counts a run past 16 bits; a palette past the file.
TPictureRead ReadFrontPicture(const TRomImage& image, TGameVersion version, int species);

// Where the game shows a picture in its 7 x 7 frame: centred across, at the bottom.
struct TTileOffset {
    int x = 0;
    int y = 0;
};
TTileOffset FramePlacement(int width, int height);

} // namespace gauntry
