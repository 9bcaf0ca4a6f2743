// The apply step both front ends use: an edit writes its group through the model's writers
// and nothing else, and the list of changes is what a dry run prints.

#include "core/ApplyEdits.h"
#include "fixtures/RomFixture.h"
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
        EXPECT_EQ(ApplyEdits(original, version, {}).Bytes(), original.Bytes());
    }
}

// A starter edit writes that starter at every site; the first battle's bytes, even one that
// is no species, stay as they were.
TEST(ApplyEdits, AStarterEditKeepsEveryOtherByteOfItsGroup) {
    TRomImage original = fixtures::BuildImage(TGameVersion::Blue);
    original.WriteByte(FirstRivalBattleSites[0].species, 0xFF);
    TEditSet edits;
    edits.starters[1] = Species("Mew");

    const TRomImage edited = ApplyEdits(original, TGameVersion::Blue, edits);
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

    const TRomImage edited = ApplyEdits(original, TGameVersion::Yellow, edits);
    const TRivalParty before = ReadRivalParty(original, battle);
    const TRivalParty after = ReadRivalParty(edited, battle);
    EXPECT_EQ(after.members[0].level, 70);
    EXPECT_EQ(after.members[0].species, before.members[0].species);
    EXPECT_EQ(after.members[1].level, before.members[1].level);
    EXPECT_EQ(after.members[1].species, Species("Snorlax"));
    EXPECT_EQ(fixtures::Differences(original.Bytes(), edited.Bytes()).size(), 2u);
}

TEST(ChangedBytes, ListsEachChangeAndEachByteAddedInOffsetOrder) {
    const std::vector<std::uint8_t> before = {1, 2, 3};
    const std::vector<std::uint8_t> after = {1, 9, 3, 4};
    const auto changes = ChangedBytes(before, after);
    EXPECT_EQ(ChangesText(changes), "0x000001: 0x02 -> 0x09\n0x000003: -- -> 0x04\n");
}

} // namespace
} // namespace gauntry
