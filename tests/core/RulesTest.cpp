// SPDX-License-Identifier: GPL-3.0-or-later
// The rules and sentences both front ends share: which PokéBalls clash, where the rival's
// party depends on the case, and the warnings as the user reads them.

#include "core/Rules.h"
#include "core/Messages.h"
#include "core/Starters.h"
#include "fixtures/RomFixture.h"
#include "model/RivalBattles.h"
#include "model/Species.h"

#include <gtest/gtest.h>

#include <string>

namespace gauntry {
namespace {

struct TEqualRow {
    const char* name;
    std::array<int, 3> starters;
    std::optional<std::pair<int, int>> equal;
};

class EqualStartersTest : public testing::TestWithParam<TEqualRow> {};

TEST_P(EqualStartersTest, NamesTheFirstTwoPokeBallsWithTheSameSpecies) {
    EXPECT_EQ(EqualStarters(GetParam().starters), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Starters, EqualStartersTest,
    testing::Values(TEqualRow{"AllDifferent", {4, 7, 1}, std::nullopt},
                    TEqualRow{"FirstAndSecond", {25, 25, 1}, std::pair{1, 2}},
                    TEqualRow{"FirstAndThird", {25, 7, 25}, std::pair{1, 3}},
                    TEqualRow{"SecondAndThird", {4, 133, 133}, std::pair{2, 3}},
                    TEqualRow{"AllThreeMissingno", {0, 0, 0}, std::pair{1, 2}},
                    TEqualRow{"TwoWithoutSpecies", {NoSpecies, NoSpecies, 1}, std::nullopt},
                    TEqualRow{"NoneWithSpecies", {NoSpecies, NoSpecies, NoSpecies}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocationHasCases, RedAndBlueAlwaysYellowFromPokemonTowerOn) {
    for (int location = 0; location < LocationCount; ++location) {
        SCOPED_TRACE(LocationName(location));
        EXPECT_TRUE(LocationHasCases(TGameVersion::Red, location));
        EXPECT_TRUE(LocationHasCases(TGameVersion::Blue, location));
        EXPECT_EQ(LocationHasCases(TGameVersion::Yellow, location), location >= 3);
    }
    for (const int outside : {-1, LocationCount})
        EXPECT_FALSE(LocationHasCases(TGameVersion::Red, outside));
}

TEST(Messages, ReadAsTheUserSeesThem) {
    TLayoutReport layout;
    layout.checked = 74;
    layout.differing = 3;
    EXPECT_EQ(UnknownLayoutWarning(TGameVersion::Red, layout),
              "This ROM does not have the layout of the English Pok\xC3\xA9mon Red (3 of 74 "
              "checked places differ). It may be a translation or a modified game; saving could "
              "damage it.");
    EXPECT_EQ(EqualStartersWarning({1, 3}, *FindSpecies("Charmander")),
              "Pok\xC3\xA9"
              "Balls 1 and 3 both hold Charmander: the rival's teams will not follow the player's "
              "choice.");
}

// Yellow's follower is known by species: a hero's starter that evolves stops following, by
// level, or by stone unless the game treats it as the partner, which refuses stones as it does
// Pikachu's. A follower that is not the hero's starter follows once the player owns one.
TEST(FollowingNote, SpeaksOfAFollowerThatCanEvolveOrThatThePlayerHasNotGot) {
    const TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    const std::string evolves = " can evolve: once it does, it no longer follows the hero.";
    struct TRow {
        const char* hero;
        const char* following;
        bool partner;
        std::string full; // empty for no note
    };
    const TRow rows[] = {
        {"Pikachu", "Pikachu", true, ""},
        {"Charmander", "Charmander", true, "Charmander" + evolves},
        {"Charmander", "Charmander", false, "Charmander" + evolves},
        {"Eevee", "Eevee", true, ""}, // by stone alone
        {"Eevee", "Eevee", false, "Eevee" + evolves},
        {"Mew", "Mew", false, ""},
        {"Charmander", "Pikachu", true,
         "Pikachu is not the hero's starter: nothing follows until the player owns one, and "
         "every Pikachu the player catches then counts as the partner."},
        {"Pikachu", "Bulbasaur", false,
         "Bulbasaur is not the hero's starter: nothing follows until the player owns one."},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.hero) + " followed by " + row.following +
                     (row.partner ? ", the game following the partner" : ""));
        TYellowOpening opening = ReadYellowOpeningSites(image);
        opening.heroStarter.species = *FindSpecies(row.hero);
        opening.following = *FindSpecies(row.following);
        const auto note = FollowingNote(image, opening, row.partner);
        EXPECT_EQ(note ? note->full : std::string(), row.full);
        if (note) {
            EXPECT_EQ(note->brief, row.hero == std::string(row.following)
                                       ? "It stops following once it evolves."
                                       : "Not the hero's starter.");
        }
    }
}

// What the note under Following Pokémon says the partner looks like.
TEST(FollowerLookNote, SaysWhatThePartnerWalksAs) {
    const TRomImage release = fixtures::BuildImage(TGameVersion::Yellow);
    EXPECT_EQ(FollowerLookNote(release, *FindSpecies("Bulbasaur"), true), "Walks as Bulbasaur");
    EXPECT_EQ(FollowerLookNote(release, *FindSpecies("Charmander"), true), "Walks as a monster");
    EXPECT_EQ(FollowerLookNote(release, *FindSpecies("Bulbasaur"), false), "Drawn as Pikachu");
    // Written for Bulbasaur, then the setting off: the ROM draws Bulbasaur.
    TRomImage written = release;
    TYellowOpening opening = ReadYellowOpeningSites(release);
    opening.following = *FindSpecies("Bulbasaur");
    EXPECT_EQ(WriteYellowOpening(written, opening, true), std::vector<std::string>{});
    EXPECT_EQ(FollowerLookNote(written, *FindSpecies("Charmander"), false), "Walks as Bulbasaur");
    // Another hack's sprite entry.
    written.WriteByte(0x1439A, 0x00);
    EXPECT_EQ(FollowerLookNote(written, *FindSpecies("Charmander"), true), "This ROM's own sprite");
}

} // namespace
} // namespace gauntry
