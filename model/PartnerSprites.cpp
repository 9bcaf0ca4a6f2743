// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartnerSprites.h"

#include "BaseStats.h"
#include "Species.h"
#include "detail/SiteBytes.h"

namespace gauntry {

namespace {

// Picks the overworld sprite a following species wears. A fixed family table is asked first; for
// other species the ROM leads from internal index to Pokédex number, from there to a party icon,
// and IconSprite turns the icon into a sprite. Each value read from the ROM is range-checked
// before the next step uses it, and a failure returns nothing with the cause in the reason string.
constexpr const TYellowSpriteOffsets& S = YellowSpriteOffsets;

std::string Hex(std::int32_t offset) {
    return detail::Hex(static_cast<unsigned>(offset));
}

TFollowerSprite IconSprite(TPartyIcon icon) {
    switch (icon) {
    case TPartyIcon::Bird:
        return TFollowerSprite::Bird;
    case TPartyIcon::Water:
    case TPartyIcon::Helix:
        return TFollowerSprite::Seel;
    case TPartyIcon::Fairy:
        return TFollowerSprite::Fairy;
    case TPartyIcon::Pikachu:
        return TFollowerSprite::Pikachu;
    default:
        return TFollowerSprite::Monster;
    }
}

} // namespace

const TSpriteSheet& SheetOf(TFollowerSprite sprite) {
    for (const TSpriteSheet& sheet : FollowerSprites)
        if (sheet.sprite == sprite)
            return sheet;
    return FollowerSprites.front(); // every enumerator has a sheet
}

// Picture IDs count from 1 and entries are 4 bytes: Pikachu, 0x3D, is at 0x142A9 + 0x3C * 4 =
// 0x14399.
std::int32_t SpriteEntryOffset(TFollowerSprite sprite) {
    return S.spriteTable + (static_cast<std::int32_t>(sprite) - 1) * 4;
}

std::optional<int> YellowDexNumber(const TRomImage& image, int species, std::string& reason) {
    const std::uint8_t index = SpeciesToIndex(species);
    if (index == 0) {
        reason = std::string(SpeciesName(species)) + " has no entry in the game's species tables";
        return std::nullopt;
    }
    const std::int32_t at = S.dexOrder + index - 1;
    const auto dex = image.ReadByte(at);
    if (!dex) {
        reason = "the file ends before " + Hex(at);
        return std::nullopt;
    }
    // ChooseFollowerSprite indexes the party icons with this number, so one outside the range must
    // stop here.
    if (*dex == 0 || *dex > DexNumberCount) {
        // The literal is split after \xA9 because the "de" of "dex" would otherwise be read as
        // more hex digits of the escape.
        reason = std::string(SpeciesName(species)) +
                 "'s Pok\xC3\xA9"
                 "dex number at " +
                 Hex(at) + " is " + std::to_string(*dex) + ", not 1 to 151";
        return std::nullopt;
    }
    return *dex;
}

std::optional<TFollowerSprite> ChooseFollowerSprite(const TRomImage& image, int species,
                                                    std::string& reason) {
    // A species found here needs no ROM read, so it gets its sprite even from a truncated image.
    for (const TFamilySprite& family : FamilySprites)
        if (family.species == species)
            return family.sprite;
    const auto dex = YellowDexNumber(image, species, reason);
    if (!dex)
        return std::nullopt;
    // Two numbers share a byte: 1 and 2 use the first, 3 and 4 the second. For 16 the offset is 15
    // / 2 = 7, and being even it takes the low nybble.
    const std::int32_t iconAt = S.partyIcons + (*dex - 1) / 2;
    const auto icons = image.ReadByte(iconAt);
    if (!icons) {
        reason = "the file ends before " + Hex(iconAt);
        return std::nullopt;
    }
    const auto icon = static_cast<std::uint8_t>(*dex % 2 == 1 ? *icons >> 4 : *icons & 0x0F);
    // A nybble can reach 0xF but the icons end at 0xA. Unchecked, IconSprite's default would pass
    // 0xB to 0xF off as the monster.
    if (icon > static_cast<std::uint8_t>(TPartyIcon::Pikachu)) {
        reason = std::string(SpeciesName(species)) + "'s party icon at " + Hex(iconAt) + " is " +
                 detail::Hex(icon, 1) + ", which is no icon";
        return std::nullopt;
    }
    return IconSprite(static_cast<TPartyIcon>(icon));
}

} // namespace gauntry
