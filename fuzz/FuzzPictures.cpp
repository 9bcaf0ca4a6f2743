// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a compressed picture, and any changes to a fixture game's records, pointers,
// palettes and pictures: the decoder reads nothing past the bytes it is given, ends, and gives
// either a whole picture of at most 7 x 7 tiles or a fault; a picture it gives is the one our
// encoder gets back from it. ReadFrontPicture gives a picture or a reason, never both.

#include "fixtures/PictureEncoder.h"
#include "fixtures/PictureFixture.h"
#include "fixtures/RomFixture.h"
#include "model/Pictures.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>

using namespace gauntry;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool Whole(const TShadePicture& picture) {
    if (picture.width < 1 || picture.width > MaxPictureTiles || picture.height < 1 ||
        picture.height > MaxPictureTiles ||
        picture.shades.size() !=
            static_cast<std::size_t>(picture.PixelWidth() * picture.PixelHeight()))
        return false;
    for (const std::uint8_t shade : picture.shades)
        if (shade > 3)
            return false;
    return true;
}

void FuzzStream(FuzzedDataProvider& input) {
    const int mode = input.ConsumeIntegralInRange(0, 2);
    const bool highFirst = input.ConsumeBool();
    const std::vector<std::uint8_t> stream = input.ConsumeRemainingBytes<std::uint8_t>();
    // Exactly the stream's bytes, so that the sanitizer sees a read past them.
    const auto bytes = std::make_unique<std::uint8_t[]>(stream.size());
    std::copy(stream.begin(), stream.end(), bytes.get());
    const TPictureDecode decoded = DecodePicture(bytes.get(), stream.size());
    Require(decoded.bytesRead <= stream.size());
    if (decoded.fault != TPictureFault::None) {
        Require(decoded.picture.shades.empty());
        return;
    }
    Require(Whole(decoded.picture));

    fixtures::TEncodeChoices choices;
    choices.mode = mode;
    choices.highPlaneFirst = highFirst;
    const std::vector<std::uint8_t> again = fixtures::EncodePicture(decoded.picture, choices);
    const TPictureDecode back = DecodePicture(again.data(), again.size());
    Require(back.fault == TPictureFault::None && back.picture.shades == decoded.picture.shades);
}

void FuzzGame(FuzzedDataProvider& input) {
    const auto version =
        input.PickValueInArray({TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow});
    static const std::vector<std::uint8_t> games[] = {fixtures::BuildRom(TGameVersion::Red),
                                                      fixtures::BuildRom(TGameVersion::Blue),
                                                      fixtures::BuildRom(TGameVersion::Yellow)};
    std::vector<std::uint8_t> rom = games[version == TGameVersion::Red    ? 0
                                          : version == TGameVersion::Blue ? 1
                                                                          : 2];
    const int species = input.ConsumeIntegralInRange(-1, 152);
    const int known = species >= 1 && species <= 151 ? species : 1;
    // Bytes changed in the species' record, its picture, its palette number and the palettes.
    const std::size_t places[] = {
        fixtures::PictureRecordAt(version, known), fixtures::PictureAt(rom, version, known),
        fixtures::PaletteNumberAt(version, known), IsYellow(version) ? 0x729B9u : 0x72660u};
    const int changes = input.ConsumeIntegralInRange(0, 32);
    for (int i = 0; i < changes; ++i) {
        const std::size_t at =
            input.PickValueInArray(places) + input.ConsumeIntegralInRange<std::size_t>(0, 2047);
        rom[at] = input.ConsumeIntegral<std::uint8_t>();
    }
    if (input.ConsumeBool())
        rom.resize(input.ConsumeIntegralInRange<std::size_t>(0, rom.size()));

    const TPictureRead read = ReadFrontPicture(TRomImage(rom), version, species);
    Require(read.picture.has_value() == read.error.empty());
    if (read.picture)
        Require(Whole(read.picture->picture) &&
                read.picture->picture.width == read.picture->picture.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        FuzzStream(input);
    else
        FuzzGame(input);
    return 0;
}
