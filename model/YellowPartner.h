// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pokémon Yellow's partner: the following Pokémon as the game treats Pikachu. The following
// site (0xFCDC9) says who walks behind the hero; these parts make the rest of the game agree:
// who counts as the partner, the sprite it walks with, what talking to it shows, the cries it
// gives where Pikachu's recorded voice played, the texts that name it and the Pewter Gym
// guide's advice. Oak's catch's cry in its battle goes with them.
//
// Each part is written only while it holds the release's bytes or bytes this editor wrote for
// some partner; anything else is another hack's or damaged, and stays exactly as it is. A
// part is written whole or not at all: a routine with the pointers to it, a moved text with
// its far pointer, a sprite block with both places that name it. Pikachu again gives every
// byte of the release back. Surfing, Oak's speech, the beach house and the title screen keep
// Pikachu: they are about Pikachu the species.

#include "GameVersion.h"
#include "RomImage.h"
#include "Sites.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gauntry {

enum class TPartnerPart {
    Identity,    // the partner checks: species, trainer and name, and asleep
    Sprite,      // the follower's sprite
    Talk,        // what talking to it shows and plays
    Cries,       // its cry where Pikachu's recorded voice played
    CatchCry,    // Oak's catch's cry in its battle: Pikachu's recording only for a Pikachu
    OakText,     // Oak's words when it leaves its ball
    GrannyTexts, // the Celadon Mansion granny's
    HikerTexts,  // the Museum hiker's
    GymGuide,    // the Pewter Gym guide's advice
};

inline constexpr std::array<TPartnerPart, 9> PartnerParts = {
    TPartnerPart::Identity,    TPartnerPart::Sprite,     TPartnerPart::Talk,
    TPartnerPart::Cries,       TPartnerPart::CatchCry,   TPartnerPart::OakText,
    TPartnerPart::GrannyTexts, TPartnerPart::HikerTexts, TPartnerPart::GymGuide};

enum class TPartnerStatus {
    Release,        // exactly the release's bytes
    FollowsPartner, // this editor's bytes for some partner, not always the following one now
    LeftAlone,      // anything else; never written
};

// "release", "follows the partner", "left alone".
std::string_view PartnerStatusName(TPartnerStatus status);

// "partner checks", "follower sprite", "talking to it", "cries", "Oak's catch's cry",
// "Oak's lab text", "Celadon granny's texts", "Museum hiker's texts", "Pewter Gym guide".
std::string_view PartnerPartName(TPartnerPart part);

// "identity", "sprite", "talk", "cries", "catchCry", "oakText", "grannyTexts", "hikerTexts",
// "gymGuide": a part's name in documents.
std::string_view PartnerPartKey(TPartnerPart part);

// clang-format off
struct TYellowPartnerOffsets {
    // `cp X` (after 0xFE) in IsThisMonStarterPikachu and IsPlayerPikachuAsleepInParty.
    std::array<std::int32_t, 2> identity{0xFCE29, 0xFD0E4};

    // SpriteSheetPointerTable's entry for the follower's picture (pointer, 0xC0, bank), and
    // LoadPikachuSpriteIntoVRAM: `11 lo hi` `01 0C bank` for the standing half, `11 lo hi`
    // twice for the walking half, which the game always takes 0xC0 bytes on.
    std::int32_t followerEntry = 0x14399;
    std::int32_t loadStanding  = 0xFD8AB;
    std::array<std::int32_t, 2> loadWalking{0xFD8B8, 0xFD8C3};
    // A standing-only sprite twice, in bank 0x3F's free space (0xFF26F to 0xFFFFF, zeros).
    std::int32_t spriteBlock   = 0xFF300;
    std::int32_t spriteSize    = 384;

    // StarterPikachuEmotionsJumptable: eleven words; the partner's own commands 2 (Pikachu's
    // recorded voice) and 5 (Pikachu's face) lead to the routine, which answers with the
    // partner's name and cry, at the start of bank 0x3F's free space.
    std::int32_t emotionTable  = 0xFCF54;
    std::int32_t talkRoutine   = 0xFF270;
    std::int32_t talkSize      = 54;

    // `callfar PlayPikachuSoundClip` where the partner speaks: its status screen, Bill's PC
    // (deposit, withdraw, release), a stone refused, fainting from poison, the Hall of Fame,
    // fainting and being sent out in battle, the Day-Care (left, taken back), the Celadon
    // granny, and Oak's lab when it leaves its ball.
    std::array<std::int32_t, 13> cries{
        0x1160D, 0x215BF, 0x21656, 0x216D6, 0xD80D, 0xC45A, 0x7032C,
        0x3C7BA, 0x3CD81, 0x562DB, 0x56428, 0x485D1, 0x1CBCA};
    std::int32_t crySize       = 8;

    // `cp BATTLE_TYPE_PIKACHU` (after 0xFE) before Oak's catch's cry in its battle.
    std::int32_t catchCry      = 0xF4015;

    // The Pewter Gym guide's `jp nz` to his words for an electric partner.
    std::int32_t gymGuideBranch = 0x5C3D8;

    // Where the facts come from: Oak's catch, and the species' types.
    std::int32_t oakCatch      = 0x18F19;
};
// clang-format on
inline constexpr TYellowPartnerOffsets PartnerOffsets{};

struct TPartnerPartState {
    TPartnerPart part;
    TPartnerStatus status;
    std::string reason; // for LeftAlone, why, as a clause
};

// Each part in the order of PartnerParts; nothing but for Yellow.
std::vector<TPartnerPartState> ReadYellowPartner(const TRomImage& image, TGameVersion version);

struct TPartnerWrite {
    TPartnerPart part;
    bool written;        // the part now follows the partner (or is the release's, for Pikachu)
    std::string message; // when not written: a sentence for the user naming the part and why
};

struct TPartnerWrites {
    std::vector<TPartnerWrite> parts; // in the order of PartnerParts
    // Set when the following Pokémon can be no partner (no species, Missingno.): a sentence
    // for the user; the parts but Oak's catch's cry were then left as they are.
    std::string refusal;
};

// Writes each part for the species the following site names and the catch Oak's site holds,
// so call it after the opening is written. Never grows the image. Nothing but for Yellow.
TPartnerWrites WriteYellowPartner(TRomImage& image, TGameVersion version);

// "The follower's sprite was left as it is: <reason>." and so on for each part.
std::string PartnerLeftAloneMessage(TPartnerPart part, std::string_view reason);

// What the follower walks as ("a monster", "Bulbasaur", "Pikachu") once the parts are written
// for `species`; empty when the sprite cannot be written (the part left alone, no species).
std::string PartnerLook(const TRomImage& image, int species);

// What the follower walks as with the sprite part as the image holds it: "Pikachu" for the
// release, the sprite this editor wrote, or empty for another hack's.
std::string CurrentPartnerLook(const TRomImage& image);

// The bytes that frame the parts in the English Yellow; none for the others.
std::vector<TFrame> PartnerFramingBytes(TGameVersion version);

// Every offset WriteYellowPartner may change, ascending; none but for Yellow.
std::vector<std::int32_t> PartnerWritableSites(TGameVersion version);

} // namespace gauntry
