// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of Pokémon Yellow's overworld sprites a following Pokémon wears: its own kind's sprite
// or its family's first, else the sprite the game draws its party-menu icon with. Five sprites
// have walking frames; six others (Bulbasaur's and five more) only stand, which is all their
// still figures in the game ever show.

#include "RomImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gauntry {

// A picture ID of the game's sprite table.
enum class TFollowerSprite : std::uint8_t {
    Monster = 0x05,
    Bird = 0x09,
    Fairy = 0x38,
    Seel = 0x3C,
    Pikachu = 0x3D, // the follower's own entry, which the partner's writer repoints
    Sandshrew = 0x3F,
    Oddish = 0x40,
    Bulbasaur = 0x41,
    Jigglypuff = 0x42,
    Clefairy = 0x43,
    Chansey = 0x44,
};

struct TSpriteSheet {
    TFollowerSprite sprite;
    bool walks;            // 24 tiles: standing then walking; otherwise the 12 standing only
    std::string_view look; // after "Walks as ": "a monster", "Bulbasaur"
};

// clang-format off
inline constexpr std::array<TSpriteSheet, 11> FollowerSprites = {{
    {TFollowerSprite::Monster,    true,  "a monster"},
    {TFollowerSprite::Bird,       true,  "a bird"},
    {TFollowerSprite::Fairy,      true,  "a fairy"},
    {TFollowerSprite::Seel,       true,  "Seel"},
    {TFollowerSprite::Pikachu,    true,  "Pikachu"},
    {TFollowerSprite::Sandshrew,  false, "Sandshrew"},
    {TFollowerSprite::Oddish,     false, "Oddish"},
    {TFollowerSprite::Bulbasaur,  false, "Bulbasaur"},
    {TFollowerSprite::Jigglypuff, false, "Jigglypuff"},
    {TFollowerSprite::Clefairy,   false, "Clefairy"},
    {TFollowerSprite::Chansey,    false, "Chansey"},
}};

// The species drawn with their own sprite or their family's first, by species list position.
struct TFamilySprite {
    int species;
    TFollowerSprite sprite;
};
inline constexpr std::array<TFamilySprite, 17> FamilySprites = {{
    {1,   TFollowerSprite::Bulbasaur},  // Bulbasaur
    {2,   TFollowerSprite::Bulbasaur},  // Ivysaur
    {3,   TFollowerSprite::Bulbasaur},  // Venusaur
    {25,  TFollowerSprite::Pikachu},    // Pikachu
    {26,  TFollowerSprite::Pikachu},    // Raichu, whose menu icon is Pikachu's too
    {27,  TFollowerSprite::Sandshrew},  // Sandshrew
    {28,  TFollowerSprite::Sandshrew},  // Sandslash
    {35,  TFollowerSprite::Clefairy},   // Clefairy
    {36,  TFollowerSprite::Clefairy},   // Clefable
    {39,  TFollowerSprite::Jigglypuff}, // Jigglypuff
    {40,  TFollowerSprite::Jigglypuff}, // Wigglytuff
    {43,  TFollowerSprite::Oddish},     // Oddish
    {44,  TFollowerSprite::Oddish},     // Gloom
    {45,  TFollowerSprite::Oddish},     // Vileplume
    {86,  TFollowerSprite::Seel},       // Seel
    {87,  TFollowerSprite::Seel},       // Dewgong
    {113, TFollowerSprite::Chansey},    // Chansey
}};

// Every other species goes by its party-menu icon, which the game draws with these sprites:
// MON and the icons of no sprite of their own (ball, bug, grass, snake, four-legged) walk as
// the monster, birds as the bird, the water icons and the shells as Seel, fairies as the fairy.
enum class TPartyIcon : std::uint8_t {
    Mon = 0x0, Ball = 0x1, Helix = 0x2, Fairy = 0x3, Bird = 0x4, Water = 0x5,
    Bug = 0x6, Grass = 0x7, Snake = 0x8, Quadruped = 0x9, Pikachu = 0xA,
};

struct TYellowSpriteOffsets {
    std::int32_t spriteTable = 0x142A9; // SpriteSheetPointerTable: picture n at + (n - 1) * 4
    std::int32_t dexOrder    = 0x410B1; // PokedexOrder: one byte per internal index - 1
    std::int32_t partyIcons  = 0x719BA; // MonPartyData: a nybble per Pokédex number, odd high
};
// clang-format on
inline constexpr TYellowSpriteOffsets YellowSpriteOffsets{};

// The sheet of a sprite.
const TSpriteSheet& SheetOf(TFollowerSprite sprite);

// The file offset of a picture's entry in the sprite table: pointer, size, bank.
std::int32_t SpriteEntryOffset(TFollowerSprite sprite);

// A species' Pokédex number as the ROM's Pokédex order gives it, 1 to 151; nothing, with why in
// `reason`, past the file's end, for a number that is none, and for Missingno.
std::optional<int> YellowDexNumber(const TRomImage& image, int species, std::string& reason);

// The sprite a species 1 to 151 follows the hero as, from the family table or else from the
// ROM's Pokédex order and party icons; nothing, with why in `reason`, where the ROM cannot
// tell (past its end, a number or icon that is none, Missingno.).
std::optional<TFollowerSprite> ChooseFollowerSprite(const TRomImage& image, int species,
                                                    std::string& reason);

} // namespace gauntry
