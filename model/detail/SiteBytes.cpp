// SPDX-License-Identifier: GPL-3.0-or-later
#include "SiteBytes.h"

#include <cstdio>

namespace gauntry::detail {

// Turns bytes of a ROM image into levels and species and back, and adds two text helpers. The
// readers go through ReadByte and replace an empty result with a default, so callers get plain
// numbers, while WriteSpecies translates a species position into its index byte.
std::uint8_t ReadLevel(const TRomImage& image, std::int32_t offset) {
    return image.ReadByte(offset).value_or(0);
}

int ReadSpecies(const TRomImage& image, std::int32_t offset) {
    const auto byte = image.ReadByte(offset);
    if (!byte)
        return NoSpecies;
    // A byte that is no species' index also ends as NoSpecies; the raw byte in ReadLevelSpecies's
    // result tells this from a missing one.
    return IndexToSpecies(*byte).value_or(NoSpecies);
}

TLevelSpecies ReadLevelSpecies(const TRomImage& image, std::int32_t levelAt,
                               std::int32_t speciesAt) {
    return {ReadLevel(image, levelAt), ReadSpecies(image, speciesAt), image.ReadByte(speciesAt)};
}

void WriteSpecies(TRomImage& image, std::int32_t offset, int position) {
    if (position != NoSpecies)
        image.WriteByte(offset, SpeciesToIndex(position));
}

std::string Hex(unsigned long long value, int digits) {
    char text[24];
    // The width counts digits without the prefix, so Hex(0x3A1, 6) gives "0x0003A1".
    std::snprintf(text, sizeof text, "0x%0*llX", digits, value);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // "É" must not match "é" in one locale and not in another.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace gauntry::detail
