// SPDX-License-Identifier: GPL-3.0-or-later
// The rival's own lines, which the draw leaves out, and the note that names a party holding one
// line twice, as both front ends show it after the rival follows starters the user chose.

#include "core/SpeciesLines.h"
#include "core/ApplyEdits.h"
#include "fixtures/EvolutionFixture.h"
#include "fixtures/RomFixture.h"
#include "model/RivalFollow.h"

#include <gtest/gtest.h>

#include <set>

namespace gauntry {
namespace {

int Species(const char* name) {
    return *FindSpecies(name);
}

void PutMember(TRomImage& image, TGameVersion version, int location, int caseNumber, int member,
               const char* species) {
    const TRivalBattle battle = *FindRivalBattle(version, location, caseNumber);
    image.WriteByte(battle.offset + 2 * (member - 1) + 1, SpeciesToIndex(Species(species)));
}

// Every member but the starter line's, in every case; Abra's line is named by Abra.
TEST(RivalOwnLines, AreEveryMembersLineButTheStarterLines) {
    std::set<int> pool;
    for (const char* name :
         {"Pidgeotto", "Abra",      "Rattata",   "Dodrio",   "Growlithe", "Exeggcute", "Gyarados",
          "Persian",   "Arcanine",  "Exeggutor", "Pidgeot",  "Rhydon",    "Raticate",  "Fearow",
          "Rhyhorn",   "Sandslash", "Ninetales", "Cloyster", "Magneton",  "Spearow"})
        pool.insert(Species(name));
    for (const TGameVersion version :
         {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        TRomImage image = fixtures::BuildImage(version);
        const TSpeciesLines lines = ReadSpeciesLines(image, version);
        ASSERT_FALSE(lines.error);
        std::set<int> expected = pool;
        if (!IsYellow(version))
            expected.insert(Species("Pidgey")); // Route 22 (1)'s first member; Yellow's Spearow
        const std::vector<int> own = RivalOwnLines(image, version, lines);
        EXPECT_EQ(std::set<int>(own.begin(), own.end()), expected);
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));

        // Kadabra counts as Abra's line; a starter's line counts where it is not the one that
        // follows, and Mew in the line's own slot does not.
        PutMember(image, version, 5, 1, 1, "Charmeleon");
        PutMember(image, version, 6, 2, 2, "Kadabra");
        PutMember(image, version, 0, IsYellow(version) ? NoCase : 1, 2, "Mew");
        const std::vector<int> changed = RivalOwnLines(image, version, lines);
        expected.insert(Species("Charmander"));
        EXPECT_EQ(std::set<int>(changed.begin(), changed.end()), expected);
    }
}

// Followed from the starters a user chose: the note names the first party in battle-table
// order, case by case, that holds one line twice.
TEST(RepeatedLineNote, NamesTheFirstPartyThatHoldsOneLineTwice) {
    struct TRow {
        TGameVersion version;
        std::array<int, 3> balls; // Red and Blue; Yellow takes the first as the rival's starter
        std::optional<std::string> note;
    };
    const auto balls = [](const char* a, const char* b, const char* c) {
        return std::array<int, 3>{Species(a), Species(b), Species(c)};
    };
    const TRow rows[] = {
        // Case 3 takes ball 1's line: Pidgey beside Route 22 (1)'s own.
        {TGameVersion::Red, balls("Pidgey", "Squirtle", "Bulbasaur"),
         "Route 22 (1), case 3: the rival holds two Pidgey"},
        // Abra, Kadabra, then Alakazam beside the party's own Abra.
        {TGameVersion::Blue, balls("Charmander", "Abra", "Bulbasaur"),
         "Route 22 (2), case 1: the rival holds Abra and Alakazam, two of one line"},
        {TGameVersion::Yellow, balls("Spearow", "Spearow", "Spearow"),
         "Route 22 (1): the rival holds two Spearow"},
        {TGameVersion::Yellow, balls("Abra", "Abra", "Abra"),
         "Pok\xC3\xA9mon Tower, case 3: the rival holds two Abra"},
        {TGameVersion::Red, balls("Charmander", "Squirtle", "Bulbasaur"), std::nullopt},
        {TGameVersion::Yellow, balls("Eevee", "Eevee", "Eevee"), std::nullopt},
    };
    for (const TRow& row : rows) {
        TRomImage image = fixtures::BuildImage(row.version);
        const TRivalLines lines =
            IsYellow(row.version) ? YellowRivalLines(row.balls[0]) : RedBlueRivalLines(row.balls);
        ASSERT_FALSE(RivalFollowsStarters(image, row.version, lines).error);
        EXPECT_EQ(RepeatedLineNote(image, row.version), row.note)
            << SpeciesName(row.balls[0]) << ", " << SpeciesName(row.balls[1]);
    }
}

// The line of a species the note cannot read is no line: nothing is said.
TEST(RepeatedLineNote, SaysNothingWhereTheEvolutionDataCannotBeRead) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    fixtures::PointEvolutions(rom, TGameVersion::Red, Species("Snorlax"), 0x1234);
    TRomImage image(rom);
    PutMember(image, TGameVersion::Red, 0, 1, 2, "Pidgey");
    EXPECT_EQ(RepeatedLineNote(image, TGameVersion::Red), std::nullopt);
}

// apply tells of it when the rival follows; without the follow the parties are the user's own
// edits, and nothing is said.
TEST(ApplyEdits, NotesAPartyThatHoldsOneLineTwiceOnlyWhenTheRivalFollows) {
    const TRomImage original = fixtures::BuildImage(TGameVersion::Red);
    TEditSet edits;
    edits.starters = {Species("Pidgey"), Species("Squirtle"), Species("Bulbasaur")};
    edits.lab = false;
    edits.rivalFollowsStarters = true;
    const TAppliedEdits followed = ApplyEdits(original, TGameVersion::Red, edits);
    ASSERT_FALSE(followed.error);
    EXPECT_EQ(followed.notes,
              std::vector<std::string>{"Route 22 (1), case 3: the rival holds two Pidgey"});
    // The user's choice stands.
    EXPECT_EQ(ReadRivalParty(followed.image, *FindRivalBattle(TGameVersion::Red, 0, 3))
                  .members[1]
                  .species,
              Species("Pidgey"));

    edits.rivalFollowsStarters = false;
    TPartyEdit party{*FindRivalBattle(TGameVersion::Red, 0, 1), {}};
    party.members[1].species = Species("Pidgey");
    edits.rivalBattles.push_back(party);
    EXPECT_TRUE(ApplyEdits(original, TGameVersion::Red, edits).notes.empty());
}

} // namespace
} // namespace gauntry
