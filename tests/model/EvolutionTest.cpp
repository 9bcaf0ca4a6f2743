// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Evolution.h"
#include "fixtures/EvolutionFixture.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gauntry;

namespace {

// Tests how evolution records are read from the ROM: through a pointer table, entry by entry,
// within one bank. It goes from single records to whole chains and then to the question whether a
// species can evolve by level or stone. Most tests start from the fixture's ROM, change one record
// or pointer in a copy, and compare the exact error text. Whenever a read is refused, the error
// must name the species whose data is at fault. Species are given by name, which must be one
// FindSpecies knows, because the result is dereferenced unchecked.
int Named(const char* name) {
    return *FindSpecies(name);
}

// GoogleTest takes only letters, digits and underscores in these names, so the prefix with its é
// and space has to go.
std::string VersionName(const testing::TestParamInfo<TGameVersion>& info) {
    return std::string(VersionDisplayName(info.param).substr(9)); // after "Pokémon "
}

// One evolution as a short text, so that a whole record compares in one line: "L16 Ivysaur",
// "S32 Jolteon" (item 0x20 is 32), "T Alakazam".
std::string Text(const std::vector<TEvolution>& evolutions) {
    std::string text;
    for (const TEvolution& e : evolutions) {
        // The separator goes before every entry but the first, so a species without evolutions
        // gives an empty text, as the rows below expect.
        if (!text.empty())
            text += ", ";
        switch (e.method) {
        case TEvolutionMethod::Level:
            text += "L" + std::to_string(e.level) + " ";
            break;
        case TEvolutionMethod::Stone:
            text += "S" + std::to_string(e.item) + " ";
            break;
        case TEvolutionMethod::Trade:
            text += "T ";
            break;
        }
        text += std::string(SpeciesName(e.species));
    }
    return text;
}

TEST(EvolutionTable, LiesWhereEachVersionKeepsIt) {
    EXPECT_EQ(EvolutionTableOffset(TGameVersion::Red), 0x3B05C);
    EXPECT_EQ(EvolutionTableOffset(TGameVersion::Blue), 0x3B05C);
    EXPECT_EQ(EvolutionTableOffset(TGameVersion::Yellow), 0x3B1E5);
    // No version falls back to the table of Red and Blue.
    EXPECT_EQ(EvolutionTableOffset(TGameVersion::None), 0x3B05C);
    // Bank 0x0E begins at 0x0E * 0x4000 = 0x38000 in the file and is addressed from 0x4000. So
    // 0x705C lies 0x305C into the bank, at 0x3B05C, and 0x7FFF is the bank's last byte.
    EXPECT_EQ(EvolutionBankOffset(0x4000), 0x38000);
    EXPECT_EQ(EvolutionBankOffset(0x705C), 0x3B05C);
    EXPECT_EQ(EvolutionBankOffset(0x7FFF), 0x3BFFF);
}

// GoogleTest builds a new fixture for each test, so every test begins with its own unchanged ROM.
class EvolutionTest : public testing::TestWithParam<TGameVersion> {
protected:
    TGameVersion Version() const { return GetParam(); }
    // The initialiser may call GetParam because GoogleTest sets the parameter before it constructs
    // the fixture.
    std::vector<std::uint8_t> rom = fixtures::BuildRom(GetParam());

    TEvolutions Read(const char* species) const {
        return ReadEvolutions(TRomImage(rom), Version(), Named(species));
    }
};

// Each version's own table, read through to each record's end and no further: the level and
// move pairs after the list would read as an unknown kind of evolution.
TEST_P(EvolutionTest, ReadsEachRecordAsTheRomHoldsIt) {
    const struct {
        const char* species;
        const char* evolutions;
    } rows[] = {
        {"Charmander", "L16 Charmeleon"},
        {"Ivysaur", "L32 Venusaur"},
        {"Dragonair", "L55 Dragonite"},
        {"Pikachu", "S33 Raichu"},
        {"Eevee", "S32 Flareon, S33 Jolteon, S34 Vaporeon"},
        {"Kadabra", "T Alakazam"},
        {"Charizard", ""},
        {"Mew", ""},
        {"Snorlax", ""},
        {"Pidgey", ""}, // no record of its own: the empty one
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.species);
        const TEvolutions read = Read(row.species);
        // The streamed text is evaluated only when the expectation fails, which is when there is
        // an error to dereference.
        EXPECT_FALSE(read.error.has_value()) << *read.error;
        EXPECT_EQ(Text(read.evolutions), row.evolutions);
    }
    // Missingno. has no entry in the table: index 0 would read the word before it.
    const TEvolutions none = ReadEvolutions(TRomImage(rom), Version(), 0);
    // Position 0 is a valid species that simply has no evolutions; it is not refused like the
    // positions outside the list.
    EXPECT_FALSE(none.error.has_value());
    EXPECT_TRUE(none.evolutions.empty());
}

// A record that cannot be trusted is refused with the species named, and no evolution of it
// comes back.
TEST_P(EvolutionTest, RefusesARecordThatCannotBeTrusted) {
    using Mutation = void (*)(std::vector<std::uint8_t>&, TGameVersion);
    // Each row damages Eevee's data in one way. The lambdas capture nothing, so that they convert
    // to the plain function pointer, and get the version as an argument instead. The three pointer
    // rows test both edges of the bank's window, 0x4000 to 0x7FFF.
    const struct {
        const char* name;
        Mutation mutate;
        const char* message;
    } rows[] = {
        {"pointer below the bank",
         [](auto& rom, TGameVersion v) {
             fixtures::PointEvolutions(rom, v, Named("Eevee"), 0x1234);
         },
         "The evolution data of Eevee points outside bank 0x0E (0x1234)"},
        {"pointer just below the bank",
         [](auto& rom, TGameVersion v) {
             fixtures::PointEvolutions(rom, v, Named("Eevee"), 0x3FFF);
         },
         "The evolution data of Eevee points outside bank 0x0E (0x3FFF)"},
        {"pointer just past the bank",
         [](auto& rom, TGameVersion v) {
             fixtures::PointEvolutions(rom, v, Named("Eevee"), 0x8000);
         },
         "The evolution data of Eevee points outside bank 0x0E (0x8000)"},
        {"record running past the bank",
         [](auto& rom, TGameVersion v) {
             // The entry's three bytes fill 0x7FFD to 0x7FFF, so the entry itself is whole but the
             // byte that should end the list would lie at 0x8000.
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), fixtures::ByLevel(20, "Jolteon"),
                                          0x7FFD);
         },
         "The evolution data of Eevee runs past the end of bank 0x0E"},
        {"entry cut by the bank's end",
         [](auto& rom, TGameVersion v) {
             // Here the entry itself is cut: a stone entry takes four bytes, and its species would
             // lie at 0x8000.
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), {0x02, 0x20, 0x01}, 0x7FFD);
         },
         "The evolution data of Eevee runs past the end of bank 0x0E"},
        {"unknown species byte",
         [](auto& rom, TGameVersion v) {
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), {0x01, 20, 0xFF, 0x00, 0x00});
         },
         "The evolution data of Eevee names an unknown species (0xFF)"},
        {"species byte 0x00",
         [](auto& rom, TGameVersion v) {
             // The 0x00 stands where a trade entry keeps its species, so it must not be taken for
             // the end of the list.
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), {0x03, 0x01, 0x00, 0x00, 0x00});
         },
         "The evolution data of Eevee names an unknown species (0x00)"},
        {"unknown kind after a good entry",
         [](auto& rom, TGameVersion v) {
             // The first entry is good, yet the whole record is refused: Jolteon must not come
             // back beside the error.
             auto record = fixtures::ByLevel(20, "Jolteon");
             record.insert(record.end(), {0x04, 0x01, 0x00, 0x00});
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), record);
         },
         "The evolution data of Eevee holds an unknown kind of evolution (0x04)"},
        {"file ending inside the record",
         [](auto& rom, TGameVersion v) {
             fixtures::PutEvolutionRecord(rom, v, Named("Eevee"), fixtures::ByTrade("Jolteon"));
             // Leaves two bytes of the record, so the trade entry loses its third, the species.
             rom.resize(0x3B800 + 2);
         },
         "The evolution data of Eevee runs past the end of the file"},
        {"file ending inside the table",
         [](auto& rom, TGameVersion v) {
             // Keeps only the first byte of Eevee's two-byte pointer, so the read must fail before
             // any record is looked for.
             rom.resize(fixtures::EvolutionPointerAt(v, Named("Eevee")) + 1);
         },
         "The evolution data of Eevee lies past the end of the file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row works on its own copy, so that no damage carries over to the next.
        std::vector<std::uint8_t> bad = rom;
        row.mutate(bad, Version());
        const TEvolutions read = ReadEvolutions(TRomImage(bad), Version(), Named("Eevee"));
        // A missing error becomes a plain mismatch here instead of reading an empty optional.
        EXPECT_EQ(read.error.value_or("no error"), row.message);
        EXPECT_TRUE(read.evolutions.empty());
    }
    // SpeciesCount is 152, the first position past the last species, 151.
    EXPECT_EQ(ReadEvolutions(TRomImage(rom), Version(), SpeciesCount).error.value_or(""),
              "There is no species at position 152");
    EXPECT_EQ(ReadEvolutions(TRomImage(rom), Version(), NoSpecies).error.value_or(""),
              "There is no species at position -1");
}

TEST_P(EvolutionTest, ChainHoldsEverythingASpeciesCanBecome) {
    const TRomImage image(rom);
    const TEvolutionChain charmander = ReadEvolutionChain(image, Version(), Named("Charmander"));
    ASSERT_FALSE(charmander.error.has_value()) << *charmander.error;
    // The joined text also shows that the last form is in the chain, with an empty list of its
    // own.
    std::string names;
    for (const auto& [species, evolutions] : charmander.bySpecies)
        names += std::string(SpeciesName(species)) + ": " + Text(evolutions) + "; ";
    EXPECT_EQ(names, "Charmander: L16 Charmeleon; Charmeleon: L36 Charizard; Charizard: ; ");

    const TEvolutionChain eevee = ReadEvolutionChain(image, Version(), Named("Eevee"));
    ASSERT_FALSE(eevee.error.has_value()) << *eevee.error;
    // Eevee itself and its three evolutions.
    EXPECT_EQ(eevee.bySpecies.size(), 4u);

    // Two branches that meet again make no loop.
    std::vector<std::uint8_t> diamond = rom;
    // Oddish becomes Gloom by level or Vileplume by stone, and Gloom becomes Vileplume too.
    // Vileplume is thus reached twice, once through each branch. Loop detection must look at the
    // path that led to a species, not at every species seen so far, or it would refuse this chain.
    auto both = fixtures::ByLevel(21, "Gloom");
    const auto stone = fixtures::ByStone(0x2F, "Vileplume");
    both.insert(both.end(), stone.begin(), stone.end());
    // The first zero ends the evolutions, the second the empty list of moves after them.
    both.insert(both.end(), {0x00, 0x00});
    fixtures::PutEvolutionRecord(diamond, Version(), Named("Oddish"), both);
    auto gloom = fixtures::ByStone(0x2F, "Vileplume");
    gloom.insert(gloom.end(), {0x00, 0x00});
    // Gloom's record gets an address of its own, so that it does not overwrite the one just
    // written for Oddish.
    fixtures::PutEvolutionRecord(diamond, Version(), Named("Gloom"), gloom, 0x7900);
    const TEvolutionChain oddish =
        ReadEvolutionChain(TRomImage(diamond), Version(), Named("Oddish"));
    EXPECT_FALSE(oddish.error.has_value()) << *oddish.error;
    // Oddish, Gloom and Vileplume, which counts once although two branches lead to it.
    EXPECT_EQ(oddish.bySpecies.size(), 3u);
}

// A chain that comes back to a species it passed would never end; a bad record anywhere
// along it refuses the whole chain.
TEST_P(EvolutionTest, ChainRefusesALoopAndABadRecordAlongTheWay) {
    // Closes a single entry into a full record, with one zero for the evolutions and one for the
    // moves.
    const auto record = [](std::vector<std::uint8_t> entry) {
        entry.insert(entry.end(), {0x00, 0x00});
        return entry;
    };
    // The chain is read from one species while the record of another may be the damaged one. A
    // loop is named after the species that comes round again, without the steps that led to it:
    // read from Dratini, a Dragonite that turns into Dragonair gives a loop of Dragonair, not of
    // Dratini.
    const struct {
        const char* name;
        const char* from;
        const char* species; // whose record is replaced
        std::vector<std::uint8_t> record;
        const char* message;
    } rows[] = {
        {"back to the start", "Dratini", "Dragonite", record(fixtures::ByLevel(60, "Dratini")),
         "The evolution data of Dratini loops (Dratini -> Dragonair -> Dragonite -> Dratini)"},
        {"into itself", "Mew", "Mew", record(fixtures::ByTrade("Mew")),
         "The evolution data of Mew loops (Mew -> Mew)"},
        {"loop further on", "Dratini", "Dragonite", record(fixtures::ByStone(0x20, "Dragonair")),
         "The evolution data of Dragonair loops (Dragonair -> Dragonite -> Dragonair)"},
        {"bad record further on",
         "Charmander",
         "Charmeleon",
         {0x01, 36, 0xFC, 0x00},
         "The evolution data of Charmeleon names an unknown species (0xFC)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> bad = rom;
        fixtures::PutEvolutionRecord(bad, Version(), Named(row.species), row.record);
        const TEvolutionChain chain =
            ReadEvolutionChain(TRomImage(bad), Version(), Named(row.from));
        EXPECT_EQ(chain.error.value_or("no error"), row.message);
        // The species read before the fault are dropped as well, so a caller never gets half a
        // chain.
        EXPECT_TRUE(chain.bySpecies.empty());
    }
    // A bad pointer further along stops the chain too, and the message names Dragonair although
    // the read began at Dratini.
    std::vector<std::uint8_t> outside = rom;
    fixtures::PointEvolutions(outside, Version(), Named("Dragonair"), 0x0102);
    EXPECT_EQ(
        ReadEvolutionChain(TRomImage(outside), Version(), Named("Dratini")).error.value_or(""),
        "The evolution data of Dragonair points outside bank 0x0E (0x0102)");
}

// For Yellow's note on a hero's starter that stops following: by trade alone does not count,
// nor by stone where the game refuses the partner its stone.
TEST_P(EvolutionTest, TellsWhetherASpeciesEvolvesByLevelOrStone) {
    const TRomImage image(rom);
    // Pikachu and Eevee evolve by stone alone, so they differ between the two columns. Kadabra
    // evolves only by trade and is false in both, like the species with no evolutions.
    const struct {
        const char* species;
        bool byLevelOrStone;
        bool byLevel;
    } rows[] = {{"Pikachu", true, false}, {"Eevee", true, false},    {"Charmander", true, true},
                {"Abra", true, true},     {"Kadabra", false, false}, {"Charizard", false, false},
                {"Mew", false, false},    {"Snorlax", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.species);
        // Asks both questions of each species, pairing each with its column.
        for (const auto& [by, expected] : {std::pair{TEvolveBy::LevelOrStone, row.byLevelOrStone},
                                           std::pair{TEvolveBy::Level, row.byLevel}}) {
            const TEvolveCheck check = CanEvolve(image, Version(), Named(row.species), by);
            EXPECT_FALSE(check.error.has_value());
            EXPECT_EQ(check.canEvolve, expected);
        }
    }
    // Pikachu has no evolution by level, but with its data unreadable the answer must be an error,
    // so that a caller can tell it from a plain no.
    std::vector<std::uint8_t> bad = rom;
    fixtures::PointEvolutions(bad, Version(), Named("Pikachu"), 0xC000);
    EXPECT_EQ(
        CanEvolve(TRomImage(bad), Version(), Named("Pikachu"), TEvolveBy::Level).error.value_or(""),
        "The evolution data of Pikachu points outside bank 0x0E (0xC000)");
}

INSTANTIATE_TEST_SUITE_P(Versions, EvolutionTest,
                         testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                         TGameVersion::Yellow),
                         VersionName);

} // namespace
