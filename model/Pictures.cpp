// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include "BaseStats.h"
#include "Species.h"
#include "detail/SiteBytes.h"

#include <algorithm>
#include <cstring>

namespace gauntry {

using detail::Hex;

namespace {

constexpr std::uint16_t BankStart = 0x4000;
constexpr std::uint32_t BankEnd = 0x8000;
constexpr std::uint8_t RedBlueMew = 0x15;
constexpr std::uint8_t FossilKabutops = 0xB6;

// Hands out a stream's bits, most significant first, and never reads past its end: bits from
// beyond come back as 0 with the reader marked as run dry. It takes bytes ahead into a window
// of 64 bits, but counts as read only the bytes whose bits were used, as the game reads them.
class TBitReader {
public:
    TBitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Up to 16 bits.
    unsigned Bits(int count) {
        if (held_ < count) {
            while (held_ <= 56 && next_ < size_) {
                window_ |= std::uint64_t{data_[next_++]} << (56 - held_);
                held_ += 8;
            }
            if (held_ < count) {
                dry_ = true;
                window_ = 0;
                held_ = 0;
                return 0;
            }
        }
        const auto value = static_cast<unsigned>(window_ >> (64 - count));
        window_ <<= count;
        held_ -= count;
        return value;
    }

    unsigned Bit() { return Bits(1); }
    bool Dry() const { return dry_; }
    std::size_t BytesRead() const { return (next_ * 8 - static_cast<std::size_t>(held_) + 7) / 8; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
    std::uint64_t window_ = 0; // the bits not yet used, from the top
    int held_ = 0;
    bool dry_ = false;
};

// One bit plane as the game's buffer holds it: byte columns of the picture's height, left to
// right, bit 7 the leftmost pixel.
using TPlane = std::vector<std::uint8_t>;

// A chunk's pairs of bits in the order they come, a run of zeros only moving on (the pairs
// start as zeros); what would pass the plane's end is dropped.
class TPairWriter {
public:
    explicit TPairWriter(std::size_t count) : pairs_(count) {}

    bool Full() const { return at_ == pairs_.size(); }
    void Pair(unsigned pair) { pairs_[at_++] = static_cast<std::uint8_t>(pair); }
    void Zeros(std::size_t count) { at_ = std::min(at_ + count, pairs_.size()); }

    // Into the plane in the game's order: down a byte column in bits 7-6, then down it again
    // in bits 5-4, 3-2 and 1-0, then the next column.
    void Into(TPlane& plane, int rows) const {
        const auto height = static_cast<std::size_t>(rows);
        const std::uint8_t* pair = pairs_.data();
        for (std::size_t column = 0; column < plane.size(); column += height)
            for (unsigned shift = 8; shift != 0;) {
                shift -= 2;
                for (std::size_t row = 0; row < height; ++row)
                    plane[column + row] |= static_cast<std::uint8_t>(*pair++ << shift);
            }
    }

private:
    std::vector<std::uint8_t> pairs_;
    std::size_t at_ = 0;
};

// A run's length is 2^(c+1) - 1 plus a number of c + 1 bits; the game counts it in 16 bits
// and has offsets for c up to 15 only.
constexpr int MaxRunBits = 15;

TPictureFault ReadChunk(TBitReader& in, TPairWriter& out) {
    bool run = in.Bit() == 0;
    while (!out.Full()) {
        if (in.Dry())
            return TPictureFault::DataEnds;
        if (run) {
            int ones = 0;
            while (in.Bit() == 1)
                if (++ones > MaxRunBits)
                    return TPictureFault::RunTooLong;
            const unsigned offset = (2u << ones) - 1;
            const unsigned value = in.Bits(ones + 1);
            if (in.Dry())
                return TPictureFault::DataEnds;
            // 16 bits, as the game adds them; a length that wraps to 0 counts 65536 zeros.
            const unsigned length = (offset + value) & 0xFFFFu;
            out.Zeros(length == 0 ? 0x10000u : length);
            run = false;
        } else {
            const unsigned pair = in.Bits(2);
            if (in.Dry())
                return TPictureFault::DataEnds;
            if (pair == 0)
                run = true;
            else
                out.Pair(pair);
        }
    }
    return TPictureFault::None;
}

// Each row, left to right from a state of 0: a 1 flips the state, and every pixel is the state.
void UndoDelta(TPlane& plane, int columns, int rows) {
    for (int y = 0; y < rows; ++y) {
        unsigned state = 0;
        for (int column = 0; column < columns; ++column) {
            std::uint8_t& byte = plane[static_cast<std::size_t>(column * rows + y)];
            unsigned bits = byte;
            bits ^= bits >> 1;
            bits ^= bits >> 2;
            bits ^= bits >> 4;
            if (state)
                bits ^= 0xFFu;
            byte = static_cast<std::uint8_t>(bits);
            state = bits & 1u;
        }
    }
}

// A byte's eight pixels, leftmost (bit 7) first, each 0 or 1.
constexpr std::array<std::array<std::uint8_t, 8>, 256> MakePixelBits() {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        for (std::size_t pixel = 0; pixel < 8; ++pixel)
            table[byte][pixel] = static_cast<std::uint8_t>(byte >> (7 - pixel) & 1u);
    return table;
}
constexpr auto PixelBits = MakePixelBits();

void XorInto(TPlane& target, const TPlane& source) {
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i] ^= source[i];
}

std::string PictureOf(int species) {
    return "The picture of " + std::string(SpeciesName(species));
}

} // namespace

int PictureBank(TGameVersion version, std::uint8_t internalByte) {
    if (internalByte == RedBlueMew && !IsYellow(version))
        return 0x01;
    if (internalByte == FossilKabutops)
        return 0x0B;
    if (internalByte < 0x1F)
        return 0x09;
    if (internalByte < 0x4A)
        return 0x0A;
    if (internalByte < 0x74)
        return 0x0B;
    if (internalByte < 0x99)
        return 0x0C;
    return 0x0D;
}

std::int32_t BankOffset(int bank, std::uint16_t address) {
    return bank * 0x4000 + (static_cast<std::int32_t>(address) - BankStart);
}

TPictureDecode DecodePicture(const std::uint8_t* data, std::size_t size) {
    TPictureDecode result;
    TBitReader in(data, size);
    const unsigned sizeByte = in.Bits(8);
    result.bytesRead = in.BytesRead();
    if (in.Dry()) {
        result.fault = TPictureFault::DataEnds;
        return result;
    }
    const int width = static_cast<int>(sizeByte >> 4);
    const int height = static_cast<int>(sizeByte & 0x0F);
    if (width < 1 || width > MaxPictureTiles || height < 1 || height > MaxPictureTiles) {
        result.fault = TPictureFault::BadSize;
        return result;
    }
    const int rows = height * TilePixels;
    const auto planeSize = static_cast<std::size_t>(width * rows);

    // Buffer 1 holds the low bit of each shade, buffer 2 the high bit; the first bit says
    // which of them the first chunk fills.
    TPlane buffers[2] = {TPlane(planeSize), TPlane(planeSize)};
    const unsigned firstBuffer = in.Bit();
    TPlane& first = buffers[firstBuffer];
    TPlane& second = buffers[1 - firstBuffer];

    TPairWriter firstOut(planeSize * 4);
    TPictureFault fault = in.Dry() ? TPictureFault::DataEnds : ReadChunk(in, firstOut);
    unsigned mode = 0;
    TPairWriter secondOut(planeSize * 4);
    if (fault == TPictureFault::None) {
        mode = in.Bit();
        if (mode == 1)
            mode += in.Bit();
        fault = in.Dry() ? TPictureFault::DataEnds : ReadChunk(in, secondOut);
    }
    result.bytesRead = in.BytesRead();
    if (fault != TPictureFault::None) {
        result.fault = fault;
        return result;
    }

    firstOut.Into(first, rows);
    secondOut.Into(second, rows);
    // Mode 0: both planes were delta coded; 1: the second was XORed with the first; 2: both.
    UndoDelta(first, width, rows);
    if (mode != 1)
        UndoDelta(second, width, rows);
    if (mode != 0)
        XorInto(second, first);

    TShadePicture& picture = result.picture;
    picture.width = width;
    picture.height = height;
    picture.shades.resize(planeSize * TilePixels);
    const TPlane& low = buffers[0];
    const TPlane& high = buffers[1];
    std::uint8_t* shade = picture.shades.data();
    for (int y = 0; y < rows; ++y)
        for (int column = 0; column < width; ++column) {
            const auto at = static_cast<std::size_t>(column * rows + y);
            // Each of the eight bytes is 0 or 1, so the high plane's shift stays in its byte.
            std::uint64_t lowBits, highBits;
            std::memcpy(&lowBits, PixelBits[low[at]].data(), 8);
            std::memcpy(&highBits, PixelBits[high[at]].data(), 8);
            const std::uint64_t shades = highBits << 1 | lowBits;
            std::memcpy(shade, &shades, 8);
            shade += 8;
        }
    return result;
}

TColour ColourFromRgb555(std::uint16_t word) {
    const auto widen = [](unsigned channel) {
        return static_cast<std::uint8_t>(channel << 3 | channel >> 2);
    };
    return {widen(word & 0x1Fu), widen(word >> 5 & 0x1Fu), widen(word >> 10 & 0x1Fu)};
}

TPictureRead ReadFrontPicture(const TRomImage& image, TGameVersion version, int species) {
    TPictureRead read;
    if (species < 1 || species > DexNumberCount) {
        read.error = species == 0 ? std::string(SpeciesName(0)) + " has no picture"
                                  : "There is no species at position " + std::to_string(species);
        return read;
    }
    const auto byteAt = [&image](std::int32_t offset) { return image.ReadByte(offset); };

    const std::int32_t record = BaseStatsOffset(version, species);
    const auto number = byteAt(record);
    const auto sizeByte = byteAt(record + RecordPictureSize);
    const auto low = byteAt(record + RecordFrontPicture);
    const auto high = byteAt(record + RecordFrontPicture + 1);
    if (!number || !sizeByte || !low || !high) {
        read.error = "The base stats of " + std::string(SpeciesName(species)) + " at " +
                     Hex(static_cast<unsigned>(record), 5) + " lie past the end of the file";
        return read;
    }
    if (*number != species) {
        read.error = "The base stats of " + std::string(SpeciesName(species)) + " at " +
                     Hex(static_cast<unsigned>(record), 5) + " are those of No. " +
                     std::to_string(*number) + ", not No. " + std::to_string(species);
        return read;
    }
    const int width = *sizeByte >> 4;
    const int height = *sizeByte & 0x0F;
    if (width < 1 || width > MaxPictureTiles || width != height) {
        read.error = PictureOf(species) + " is " + std::to_string(width) + " by " +
                     std::to_string(height) + " tiles (" + Hex(*sizeByte, 2) +
                     "); the game draws only square pictures of 1 to 7 tiles";
        return read;
    }

    const auto address = static_cast<std::uint16_t>(*low | *high << 8);
    const int bank = PictureBank(version, SpeciesToIndex(species));
    if (address < BankStart || address >= BankEnd) {
        read.error = PictureOf(species) + " points outside bank " + Hex(bank, 2) + " (" +
                     Hex(address, 4) + ")";
        return read;
    }
    const std::int32_t start = BankOffset(bank, address);
    if (start >= image.Size()) {
        read.error = PictureOf(species) + " at " + Hex(static_cast<unsigned>(start), 5) +
                     " lies past the end of the file";
        return read;
    }
    const std::int64_t bankLeft = static_cast<std::int64_t>(BankEnd) - address;
    const std::int64_t fileLeft = image.Size() - start;
    const std::int64_t available = std::min(bankLeft, fileLeft);
    const TPictureDecode decoded =
        DecodePicture(image.Bytes().data() + start, static_cast<std::size_t>(available));
    const auto at = [start] { return " at " + Hex(static_cast<unsigned>(start), 5); };
    if (decoded.fault == TPictureFault::RunTooLong) {
        read.error = PictureOf(species) + at() + " counts a run of zeros past 16 bits";
        return read;
    }
    if (decoded.fault == TPictureFault::DataEnds) {
        read.error = PictureOf(species) + at() + " runs past the end of " +
                     (fileLeft < bankLeft ? std::string("the file") : "bank " + Hex(bank, 2));
        return read;
    }
    if (decoded.fault == TPictureFault::BadSize || decoded.picture.width != width ||
        decoded.picture.height != height) {
        // The game would decode one size and draw another.
        read.error = PictureOf(species) + at() + " gives its size as " +
                     Hex(image.Bytes()[static_cast<std::size_t>(start)], 2) +
                     ", its base stats as " + Hex(*sizeByte, 2);
        return read;
    }
    const std::int32_t numberAt =
        (IsYellow(version) ? YellowPaletteNumbers : RedBluePaletteNumbers) + species;
    const auto palette = byteAt(numberAt);
    if (!palette) {
        read.error = "The palette number of " + std::string(SpeciesName(species)) + " at " +
                     Hex(static_cast<unsigned>(numberAt), 5) + " lies past the end of the file";
        return read;
    }
    const std::int32_t paletteAt =
        (IsYellow(version) ? YellowPalettes : RedBluePalettes) + PaletteSize * *palette;
    TSpeciesPicture picture;
    for (std::size_t k = 0; k < picture.colours.size(); ++k) {
        const auto wordAt = paletteAt + 2 * static_cast<std::int32_t>(k);
        const auto first = byteAt(wordAt);
        const auto second = byteAt(wordAt + 1);
        if (!first || !second) {
            read.error = "The palette of " + std::string(SpeciesName(species)) + " at " +
                         Hex(static_cast<unsigned>(paletteAt), 5) +
                         " lies past the end of the file";
            return read;
        }
        picture.colours[k] = ColourFromRgb555(static_cast<std::uint16_t>(*first | *second << 8));
    }
    picture.picture = decoded.picture;
    read.picture = std::move(picture);
    return read;
}

TTileOffset FramePlacement(int width, int height) {
    return {(MaxPictureTiles + 1 - width) / 2, MaxPictureTiles - height};
}

} // namespace gauntry
