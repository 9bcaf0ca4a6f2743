// SPDX-License-Identifier: GPL-3.0-or-later
// The apply step both front ends use: an edit writes its group through the model's writers
// and nothing else, and the list of changes is what a dry run prints.

#include "core/ApplyEdits.h"
#include "fixtures/RomFixture.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

namespace gauntry {
namespace {

int Species(const char* name) {
    return *FindSpecies(name);
}

TEST(ApplyEdits, NoEditsChangeNoByte) {
    for (auto version : {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        const TRomImage original = fixtures::BuildImage(version);
        EXPECT_EQ(ApplyEdits(original, version, {}).image.Bytes(), original.Bytes());
    }
}

// A starter edit writes that starter at every site; the first battle's bytes, even one that
// is no species, and the starter level stay as they were.
TEST(ApplyEdits, AStarterEditKeepsEveryOtherByteOfItsGroup) {
    TRomImage original = fixtures::BuildImage(TGameVersion::Blue);
    original.WriteByte(FirstRivalBattleSites[0].species, 0xFF);
    TEditSet edits;
    edits.starters[1] = Species("Mew");
    edits.lab = false;

    const TRomImage edited = ApplyEdits(original, TGameVersion::Blue, edits).image;
    std::vector<std::size_t> expected;
    for (const TSite& site : BlueStarterSites[1])
        expected.push_back(static_cast<std::size_t>(site.offset));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixtures::Differences(original.Bytes(), edited.Bytes()), expected);
    EXPECT_EQ(ReadStarterSites(edited, TGameVersion::Blue).starters[1], Species("Mew"));
}

// A member given only its level keeps the species it had, and the reverse.
TEST(ApplyEdits, APartyMemberKeepsWhatItsEditLeavesOut) {
    const TRomImage original = fixtures::BuildImage(TGameVersion::Yellow);
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Yellow, 4, 2);
    TEditSet edits;
    TPartyEdit party{battle, {}};
    party.members[0].level = 70;
    party.members[1].species = Species("Snorlax");
    edits.rivalBattles.push_back(party);

    const TRomImage edited = ApplyEdits(original, TGameVersion::Yellow, edits).image;
    const TRivalParty before = ReadRivalParty(original, battle);
    const TRivalParty after = ReadRivalParty(edited, battle);
    EXPECT_EQ(after.members[0].level, 70);
    EXPECT_EQ(after.members[0].species, before.members[0].species);
    EXPECT_EQ(after.members[1].level, before.members[1].level);
    EXPECT_EQ(after.members[1].species, Species("Snorlax"));
    EXPECT_EQ(fixtures::Differences(original.Bytes(), edited.Bytes()).size(), 2u);
}

// With the lab on (the default), Oak's lab follows the starters written; a region someone
// else changed is left as it was, and the user is told.
TEST(ApplyEdits, OaksLabFollowsTheStartersUnlessLeftAlone) {
    TRomImage original = fixtures::BuildImage(TGameVersion::Red);
    original.WriteByte(LabOffsets.oakTextBlock, 0x01); // another hack's text
    TEditSet edits;
    edits.starters = {Species("Mew"), Species("Eevee"), Species("Snorlax")};

    const TAppliedEdits applied = ApplyEdits(original, TGameVersion::Red, edits);
    ASSERT_FALSE(applied.error);
    std::vector<TLabStatus> statuses;
    for (const TLabRegionState& region : ReadStarterLab(applied.image, TGameVersion::Red))
        statuses.push_back(region.status);
    EXPECT_EQ(statuses, (std::vector<TLabStatus>{TLabStatus::FollowsStarters, TLabStatus::LeftAlone,
                                                 TLabStatus::FollowsStarters}));
    ASSERT_EQ(applied.notes.size(), 1u);
    EXPECT_EQ(applied.notes[0].rfind("Oak's question texts were left as they are", 0), 0u)
        << applied.notes[0];
    EXPECT_EQ(applied.image.ReadByte(LabOffsets.oakTextBlock), 0x01);
}

// The rival takes the edited starters; a party given in the same edits wins where it speaks.
TEST(ApplyEdits, TheRivalFollowsTheEditedStartersButAGivenPartyWins) {
    const TRomImage original = fixtures::BuildImage(TGameVersion::Red);
    TEditSet edits;
    edits.starters = {Species("Mew"), Species("Eevee"), Species("Snorlax")};
    edits.rivalFollowsStarters = true;
    const TRivalBattle route22 = *FindRivalBattle(TGameVersion::Red, 0, 1);
    TPartyEdit party{route22, {}};
    party.members[1].species = Species("Pikachu");
    edits.rivalBattles.push_back(party);
    edits.firstRivalBattle[2].species = Species("Ditto");

    const TAppliedEdits applied = ApplyEdits(original, TGameVersion::Red, edits);
    ASSERT_FALSE(applied.error) << *applied.error;
    const TRedBlueStarters starters = ReadStarterSites(applied.image, TGameVersion::Red);
    EXPECT_EQ(starters.firstBattle[0].species, Species("Eevee"));
    EXPECT_EQ(starters.firstBattle[2].species, Species("Ditto"));
    EXPECT_EQ(ReadRivalParty(applied.image, route22).members[1].species, Species("Pikachu"));
    const TRivalBattle silph = *FindRivalBattle(TGameVersion::Red, 4, 1);
    EXPECT_EQ(ReadRivalParty(applied.image, silph).members[4].species, Species("Jolteon"));
    EXPECT_EQ(applied.rivalChanges.size(), 22u); // 24 slots change; the edits name two
}

// The rival follows at the levels the edits give: a member given only its level takes the step
// its new level reaches (Dratini becomes Dragonair at 30, Dragonite at 55), or stays short of
// it; a species given still wins, at its level.
TEST(ApplyEdits, TheRivalFollowsAtTheLevelsTheEditsGive) {
    struct TRow {
        TGameVersion version;
        int location, caseNumber;
        std::optional<int> species;
        std::uint8_t level;
        const char* expected;
    };
    const TRow rows[] = {
        {TGameVersion::Red, 2, 1, std::nullopt, 30, "Dragonair"}, // SS Anne: middle, was 20
        {TGameVersion::Red, 3, 1, std::nullopt, 29, "Dratini"},   // Pokémon Tower: middle
        {TGameVersion::Red, 4, 1, std::nullopt, 55, "Dragonite"}, // Silph Co.: final, was 40
        {TGameVersion::Red, 2, 1, Species("Mew"), 30, "Mew"},
        {TGameVersion::Yellow, 5, 2, std::nullopt, 55, "Dragonite"}, // Route 22 (2), was 53
        {TGameVersion::Yellow, 5, 2, std::nullopt, 54, "Dragonair"},
        {TGameVersion::Yellow, 5, 2, Species("Snorlax"), 55, "Snorlax"},
    };
    for (const TRow& row : rows) {
        const TRomImage original = fixtures::BuildImage(row.version);
        TEditSet edits;
        if (IsYellow(row.version))
            edits.rivalStarter.species = Species("Dratini");
        else
            edits.starters = {Species("Squirtle"), Species("Dratini"), Species("Charmander")};
        edits.rivalFollowsStarters = true;
        const TRivalBattle battle = *FindRivalBattle(row.version, row.location, row.caseNumber);
        TPartyEdit party{battle, {}};
        const auto slot = static_cast<std::size_t>(StarterLineSlot(row.location) - 1);
        party.members[slot] = {row.species, row.level};
        edits.rivalBattles.push_back(party);

        const TAppliedEdits applied = ApplyEdits(original, row.version, edits);
        ASSERT_FALSE(applied.error) << *applied.error;
        const TLevelSpecies member = ReadRivalParty(applied.image, battle).members[slot];
        EXPECT_EQ(member.species, Species(row.expected))
            << LocationName(row.location) << " at " << int(row.level);
        EXPECT_EQ(member.level, row.level);
    }
}

// Evolution data that cannot be trusted refuses the whole edit set: nothing is written.
TEST(ApplyEdits, TheRivalCannotFollowThroughBrokenEvolutionData) {
    TRomImage original = fixtures::BuildImage(TGameVersion::Red);
    const std::int32_t pointer = 0x3B05C + 2 * (SpeciesToIndex(Species("Eevee")) - 1);
    original.WriteByte(pointer, 0x34);
    original.WriteByte(pointer + 1, 0x12); // 0x1234: outside bank 0x0E
    TEditSet edits;
    edits.starters = {Species("Mew"), Species("Eevee"), Species("Snorlax")};
    edits.rivalFollowsStarters = true;

    const TAppliedEdits applied = ApplyEdits(original, TGameVersion::Red, edits);
    ASSERT_TRUE(applied.error);
    EXPECT_NE(applied.error->find("Eevee"), std::string::npos) << *applied.error;
    EXPECT_EQ(applied.image.Bytes(), original.Bytes());
}

TEST(ChangedBytes, ListsEachChangeAndEachByteAddedInOffsetOrder) {
    const std::vector<std::uint8_t> before = {1, 2, 3};
    const std::vector<std::uint8_t> after = {1, 9, 3, 4};
    const auto changes = ChangedBytes(before, after);
    EXPECT_EQ(ChangesText(changes), "0x000001: 0x02 -> 0x09\n0x000003: -- -> 0x04\n");
}

TEST(PutBytes, TakesEveryChangedByteBackAndMakesItAgain) {
    const TRomImage before = fixtures::BuildImage(TGameVersion::Red);
    const auto last = static_cast<std::int32_t>(before.Size() - 1);
    TRomImage after = before;
    // The first and the last byte, two side by side, one on each side of a page's end.
    for (const std::int32_t at : {0, 0x1FFF, 0x2000, 0x3A1EF, 0x3A1F0, last})
        after.WriteByte(at, static_cast<std::uint8_t>(*before.ReadByte(at) ^ 0x5A));
    const auto changes = ChangedBytes(before.Bytes(), after.Bytes());
    ASSERT_EQ(changes.size(), 6u);

    TRomImage image = after;
    ASSERT_TRUE(PutBytes(image, changes, TChangeSide::Before));
    EXPECT_EQ(image.Bytes(), before.Bytes());
    ASSERT_TRUE(PutBytes(image, changes, TChangeSide::After));
    EXPECT_EQ(image.Bytes(), after.Bytes());
}

TEST(PutBytes, WritesNothingWhereOneByteIsNotAsTheChangesLeftIt) {
    const TRomImage before = fixtures::BuildImage(TGameVersion::Blue);
    TRomImage after = before;
    after.WriteByte(0x3A1EF, 0x99);
    after.WriteByte(0x3A20B, 0x99);
    const auto changes = ChangedBytes(before.Bytes(), after.Bytes());

    // Something else rewrote the second byte since: neither is taken back.
    TRomImage image = after;
    image.WriteByte(0x3A20B, 0x98);
    const std::vector<std::uint8_t> since = image.Bytes();
    EXPECT_FALSE(PutBytes(image, changes, TChangeSide::Before));
    EXPECT_EQ(image.Bytes(), since);
    // Made again over changes never taken back: refused the same way.
    image = after;
    EXPECT_FALSE(PutBytes(image, changes, TChangeSide::After));
    EXPECT_EQ(image.Bytes(), after.Bytes());

    // A byte the image grew by has nothing to go back to.
    after.WriteByte(static_cast<std::int32_t>(before.Size()), 0x01);
    image = after;
    EXPECT_FALSE(PutBytes(image, ChangedBytes(before.Bytes(), after.Bytes()), TChangeSide::Before));
    EXPECT_EQ(image.Bytes(), after.Bytes());
}

} // namespace
} // namespace gauntry
