// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RivalBattles.h"
#include "ExpectedSites.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <optional>

#include <climits>
#include <string>

using namespace gauntry;

namespace {

// Checks the rival battle table, the lookups over it, and the reading and writing of the parties
// it points to. The table tests compare the model's rows with separately written expected rows, so
// a wrong offset cannot confirm itself. The party tests take a battle from that table, pass it
// with a ROM image to the reader or writer, and judge writes by comparing bytes or reading the
// party back. Suites that run per version take their test names from the version. A battle
// supplies the offset and the number of members, and each member is two bytes, level then species.
std::string VersionName(TGameVersion version) {
    switch (version) {
    case TGameVersion::Red:
        return "Red";
    case TGameVersion::Blue:
        return "Blue";
    case TGameVersion::Yellow:
        return "Yellow";
    case TGameVersion::None:
        break;
    }
    return "None";
}

// ---- the table ----------------------------------------------------------------------------

class RivalTableTest : public testing::TestWithParam<TGameVersion> {};

// None has no tables of its own and takes Red and Blue's.
TEST_P(RivalTableTest, HoldsEveryBattleInOrder) {
    const auto& expected = expected::Battles(GetParam());
    const TRivalBattleList table = RivalBattleTable(GetParam());
    // Has to stop the test on a mismatch, because the loop indexes both tables by the same i and
    // would run past the end of a shorter one.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TRivalBattle& battle = table.begin()[i];
        EXPECT_EQ(battle.location, expected[i].location) << "row " << i;
        EXPECT_EQ(battle.caseNumber, expected[i].caseNumber) << "row " << i;
        EXPECT_EQ(battle.offset, expected[i].offset) << "row " << i;
        EXPECT_EQ(battle.size, expected[i].size) << "row " << i;
    }
}

TEST_P(RivalTableTest, FindsEveryBattleByLocationAndCase) {
    for (const auto& row : expected::Battles(GetParam())) {
        // A row marked NoCase is one party shared by every case, so any number must find it, even
        // 0, -1 or INT_MIN. A row with a case is asked for by its own number.
        const std::vector<int> cases = row.caseNumber == NoCase
                                           ? std::vector<int>{1, 2, 3, 0, -1, 99, INT_MIN}
                                           : std::vector<int>{row.caseNumber};
        for (int caseNumber : cases) {
            const auto battle = FindRivalBattle(GetParam(), row.location, caseNumber);
            ASSERT_TRUE(battle.has_value()) << row.location << "/" << caseNumber;
            EXPECT_EQ(battle->location, row.location);
            // The result carries the row's own case, so asking a NoCase row for case 99 still
            // returns NoCase, not 99.
            EXPECT_EQ(battle->caseNumber, row.caseNumber);
            EXPECT_EQ(battle->offset, row.offset) << row.location << "/" << caseNumber;
            EXPECT_EQ(battle->size, row.size);
            // Ties the size stored in the row to the one PartySize gives for the location; the two
            // have to change together.
            EXPECT_EQ(battle->size, PartySize(row.location));
        }
    }
}

TEST_P(RivalTableTest, FindsNothingOutsideTheTable) {
    // -1 and LocationCount lie just outside the valid range 0 to LocationCount - 1, and the two
    // extremes show that the lookup copes with any int as a location.
    for (int location : {-1, LocationCount, INT_MAX, INT_MIN})
        for (int caseNumber : {1, 2, 3})
            EXPECT_FALSE(FindRivalBattle(GetParam(), location, caseNumber).has_value())
                << location << "/" << caseNumber;
    // Locations that take a case take only 1 to 3.
    const int firstWithCases = IsYellow(GetParam()) ? 3 : 0;
    // Yellow starts at 3 because its locations 0 to 2 hold a single party for every case, where 0,
    // 4 and -1 would find a battle.
    for (int location = firstWithCases; location < LocationCount; ++location)
        for (int caseNumber : {0, 4, -1})
            EXPECT_FALSE(FindRivalBattle(GetParam(), location, caseNumber).has_value())
                << location << "/" << caseNumber;
}

// Neighbouring parties of one location leave two bytes between them, and no two parties of
// the table share a byte.
TEST_P(RivalTableTest, PartiesDoNotOverlap) {
    const TRivalBattleList table = RivalBattleTable(GetParam());
    for (const TRivalBattle& a : table)
        for (const TRivalBattle& b : table) {
            // Both loops walk the same table, so equal addresses mean a row met itself, which
            // would always count as an overlap.
            if (&a == &b)
                continue;
            // A party covers the bytes from offset up to, but not including, offset + 2 * size.
            // Two parties are apart when one ends at or before the start of the other, whichever
            // comes first.
            const bool apart =
                a.offset + 2 * a.size <= b.offset || b.offset + 2 * b.size <= a.offset;
            EXPECT_TRUE(apart) << a.offset << " and " << b.offset;
            if (a.location == b.location && b.caseNumber == a.caseNumber + 1) {
                // For example, Red's first Route 22 party starts at 0x3A1EE with two members, so
                // it ends before 0x3A1F2 and case 2 must start at 0x3A1F4, which is 2 * 2 + 2 = 6
                // bytes on. The condition above admits only the order a before b, so the
                // difference is positive.
                EXPECT_EQ(b.offset - a.offset, 2 * a.size + 2);
            }
        }
}

// None can take part because these tests need no ROM image. GoogleTest requires the generated
// names to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, RivalTableTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow, TGameVersion::None),
                         [](const auto& info) { return VersionName(info.param); });

TEST(RivalLocations, HaveTheirNamesAndSizes) {
    // The position in both arrays is the location number, so a new location needs an entry in
    // each. The é is spelled as its UTF-8 bytes, which keeps the comparison independent of the
    // source encoding; the escape ends at the m because that is not a hex digit.
    const char* names[] = {"Route 22 (1)", "Cerulean City", "SS Anne",       "Pok\xC3\xA9mon Tower",
                           "Silph Co.",    "Route 22 (2)",  "Indigo Plateau"};
    const int sizes[] = {2, 4, 4, 5, 5, 6, 6};
    for (int location = 0; location < LocationCount; ++location) {
        EXPECT_EQ(LocationName(location), names[location]);
        EXPECT_EQ(PartySize(location), sizes[location]);
    }
    // A location out of range is answered with an empty name and size 0 rather than an error, so a
    // caller looping over the size does nothing.
    for (int location : {-1, LocationCount}) {
        EXPECT_TRUE(LocationName(location).empty());
        EXPECT_EQ(PartySize(location), 0);
    }
}

// The whole text has to match: a missing "(1)", a trailing space or an empty string finds nothing.
// The upper-case É differs from é in its second byte, 0x89 against 0xA9, and that difference is
// kept.
TEST(RivalLocations, AreFoundByNameWithoutRegardToAsciiCase) {
    struct {
        const char* text;
        std::optional<int> location;
    } const rows[] = {
        {"Route 22 (1)", 0},
        {"INDIGO PLATEAU", 6},
        {"pok\xC3\xA9mon tower", 3},
        {"POK\xC3\x89MON TOWER", std::nullopt}, // only ASCII letters change case
        {"Route 22", std::nullopt},
        {"Route 22 (1) ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FindLocation(row.text), row.location) << row.text;
}

// ---- reading and writing parties ----------------------------------------------------------

TRivalParty MakeParty(int size, std::uint8_t firstLevel, int firstSpecies) {
    TRivalParty party;
    party.size = size;
    // Levels and species both count up, so swapped or shifted members show. MakeParty(4, 200, 140)
    // gives levels 200 to 203 and species 140 to 143; the remainder keeps the species below
    // SpeciesCount. The size must fit the members array.
    for (int k = 0; k < size; ++k)
        party.members[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(firstLevel + k),
                                                      (firstSpecies + k) % SpeciesCount};
    return party;
}

// Compares the first size members and ignores any later entries of the array. A failed ASSERT
// leaves only this helper, which must return void for that, and the calling test carries on.
void ExpectSameMembers(const TRivalParty& actual, const TRivalParty& expected, int size) {
    ASSERT_EQ(actual.size, size);
    for (std::size_t k = 0; k < static_cast<std::size_t>(size); ++k) {
        EXPECT_EQ(actual.members[k].level, expected.members[k].level) << "member " << k + 1;
        EXPECT_EQ(actual.members[k].species, expected.members[k].species) << "member " << k + 1;
    }
}

class RivalPartyTest : public testing::TestWithParam<TGameVersion> {};

// Each party on its own: the read gives back what was written, and the write touches the 2N
// bytes of the record and nothing else, not even the bytes between neighbouring parties.
TEST_P(RivalPartyTest, EveryPartyWritesOnlyItsOwnBytes) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(GetParam());
    for (const TRivalBattle& battle : RivalBattleTable(GetParam())) {
        SCOPED_TRACE(battle.offset);
        // A fresh image for each battle; with a shared one, the differences would also list the
        // parties written before.
        TRomImage image(original);
        // Levels 200 and up, species from Kabuto on: none of them is in the fixture's parties.
        const TRivalParty party = MakeParty(battle.size, 200, 140);
        WriteRivalParty(image, battle, party);
        ExpectSameMembers(ReadRivalParty(image, battle), party, battle.size);
        // Differences lists only bytes whose value changed, so the match needs every written byte
        // to differ from the fixture's. A value that happened to be there already would be missing
        // from the list.
        EXPECT_EQ(
            fixtures::Differences(original, image.Bytes()),
            expected::PartySites({battle.location, battle.caseNumber, battle.offset, battle.size}));
    }
}

TEST_P(RivalPartyTest, ReadingChangesNothing) {
    const TRomImage image = fixtures::BuildImage(GetParam());
    for (const TRivalBattle& battle : RivalBattleTable(GetParam()))
        (void)ReadRivalParty(image, battle);
    EXPECT_EQ(image.Bytes(), fixtures::BuildRom(GetParam()));
}

// Writing back what was read changes no byte.
TEST_P(RivalPartyTest, WritingWhatWasReadChangesNothing) {
    TRomImage image = fixtures::BuildImage(GetParam());
    // All parties go through one image, so the check below covers the sum of the writes. It holds
    // because each species read turns back into the byte it came from, and NoSpecies leaves the
    // byte alone.
    for (const TRivalBattle& battle : RivalBattleTable(GetParam()))
        WriteRivalParty(image, battle, ReadRivalParty(image, battle));
    EXPECT_EQ(image.Bytes(), fixtures::BuildRom(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Versions, RivalPartyTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         [](const auto& info) { return VersionName(info.param); });

TEST(RivalParty, ReadsTheFirstRoute22BattleOfTheGames) {
    const TRomImage red = fixtures::BuildImage(TGameVersion::Red);
    const char* rivalStarter[] = {"Squirtle", "Bulbasaur", "Charmander"};
    for (int caseNumber = 1; caseNumber <= 3; ++caseNumber) {
        const TRivalParty party =
            ReadRivalParty(red, *FindRivalBattle(TGameVersion::Red, 0, caseNumber));
        ASSERT_EQ(party.size, 2);
        EXPECT_EQ(party.members[0].level, 9);
        EXPECT_EQ(SpeciesName(party.members[0].species), "Pidgey");
        EXPECT_EQ(party.members[1].level, 8);
        EXPECT_EQ(SpeciesName(party.members[1].species), rivalStarter[caseNumber - 1]);
    }
    const TRomImage yellow = fixtures::BuildImage(TGameVersion::Yellow);
    // Yellow has one party here for all cases, so case 2 finds the same one as case 1 or 3.
    const TRivalParty party = ReadRivalParty(yellow, *FindRivalBattle(TGameVersion::Yellow, 0, 2));
    EXPECT_EQ(SpeciesName(party.members[0].species), "Spearow");
    EXPECT_EQ(SpeciesName(party.members[1].species), "Eevee");
}

// The species is the raw byte put into the ROM, while expectedSpecies is the catalogue number it
// should read as: 0x54 becomes 25, and a byte with no entry, such as 0x1F, becomes NoSpecies.
// Levels 0 and 255 must come through unclamped.
struct TMemberBytesRow {
    const char* name;
    std::uint8_t level;
    std::uint8_t species;
    int expectedSpecies;
};

class PartyMemberBytesTest : public testing::TestWithParam<TMemberBytesRow> {};

TEST_P(PartyMemberBytesTest, LevelIsTheByteAndSpeciesGoesThroughTheCatalogue) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Red);
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, 6, 3);
    // The sixth member starts at 2 * 5 = 10, with its level at +10 and its species at +11.
    // Location 6 has six members, so this is the last pair of the record.
    image.WriteByte(battle.offset + 10, GetParam().level);
    image.WriteByte(battle.offset + 11, GetParam().species);
    const TRivalParty party = ReadRivalParty(image, battle);
    EXPECT_EQ(party.members[5].level, GetParam().level);
    EXPECT_EQ(party.members[5].species, GetParam().expectedSpecies);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PartyMemberBytesTest,
                         testing::Values(TMemberBytesRow{"Missingno", 5, 0x00, 0},
                                         TMemberBytesRow{"Mew", 100, 0x15, 151},
                                         TMemberBytesRow{"Level0", 0, 0x54, 25},
                                         TMemberBytesRow{"Level255", 255, 0x54, 25},
                                         TMemberBytesRow{"UnknownSpecies", 42, 0x1F, NoSpecies},
                                         TMemberBytesRow{"UnknownSpeciesFF", 42, 0xFF, NoSpecies}),
                         [](const auto& info) { return std::string(info.param.name); });

// A member without species keeps the byte that is there; its level is still written.
TEST(RivalParty, NoSpeciesWritesOnlyTheLevel) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    TRomImage image(original);
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, 0, 1);
    TRivalParty party = ReadRivalParty(image, battle);
    party.members[0] = {77, NoSpecies};
    party.members[1] = {78, NoSpecies};
    WriteRivalParty(image, battle, party);
    // Only the two level bytes may differ; the species bytes at 0x3A1EF and 0x3A1F1 must not
    // appear. Levels 77 and 78 replace 9 and 8, so both writes are visible.
    EXPECT_EQ(fixtures::Differences(original, image.Bytes()),
              (std::vector<std::size_t>{0x3A1EE, 0x3A1F0}));
    EXPECT_EQ(image.ReadByte(0x3A1EE), 77);
    EXPECT_EQ(image.ReadByte(0x3A1F0), 78);
}

// An image that passed detection on its version byte alone may end before a party.
TEST(RivalParty, PastTheEndReadsAsLevel0AndNoSpecies) {
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, 1, 1);
    // The image ends after the first member's species byte.
    TRomImage image(fixtures::ShortRom(static_cast<std::size_t>(battle.offset) + 2));
    image.WriteByte(battle.offset, 33);
    image.WriteByte(battle.offset + 1, 0x54);
    const TRivalParty party = ReadRivalParty(image, battle);
    // The size comes from the battle, not from how much of the image is left, so the party keeps
    // four members and the three beyond the end are filled with defaults.
    ASSERT_EQ(party.size, 4);
    EXPECT_EQ(party.members[0].level, 33);
    EXPECT_EQ(party.members[0].species, 25);
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_EQ(party.members[k].level, 0);
        EXPECT_EQ(party.members[k].species, NoSpecies);
    }
}

TEST(RivalParty, WritePastTheEndGrowsTheImageWithZeros) {
    const std::vector<std::uint8_t> original = fixtures::ShortRom(317);
    TRomImage image(original);
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Yellow, 6, 3);
    const TRivalParty party = MakeParty(6, 50, 1);
    WriteRivalParty(image, battle, party);

    // The image grows just far enough for six members of two bytes, with nothing added after the
    // last species.
    ASSERT_EQ(image.Size(), battle.offset + 12);
    // Bytes the image already had stay as they were, and the gap up to the party is zero. ASSERT
    // stops at the first wrong byte instead of reporting thousands.
    for (std::size_t at = 0; at < static_cast<std::size_t>(battle.offset); ++at)
        ASSERT_EQ(image.Bytes()[at], at < original.size() ? original[at] : 0x00) << "offset " << at;
    ExpectSameMembers(ReadRivalParty(image, battle), party, 6);
}

} // namespace
