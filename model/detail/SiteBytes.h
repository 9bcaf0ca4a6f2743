// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the model's readers and writers only: a site past the end of a short image reads
// as level 0 and no species; a species of NoSpecies writes nothing.

#include "model/RomImage.h"
#include "model/Species.h"

#include <string>
#include <string_view>

namespace gauntry::detail {

std::uint8_t ReadLevel(const TRomImage& image, std::int32_t offset);
int ReadSpecies(const TRomImage& image, std::int32_t offset);
// A level and its species, each from its own site.
TLevelSpecies ReadLevelSpecies(const TRomImage& image, std::int32_t levelAt,
                               std::int32_t speciesAt);
void WriteSpecies(TRomImage& image, std::int32_t offset, int position);

// "0x" and the value in upper-case hexadecimal, at least `digits` wide: for messages.
std::string Hex(unsigned long long value, int digits = 0);

// Whether two texts are equal but for the case of ASCII letters, whatever the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b);

} // namespace gauntry::detail
