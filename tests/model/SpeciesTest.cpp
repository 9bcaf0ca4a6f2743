// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Species.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace gauntry;

namespace {

// Ties a position in the catalogue to the byte the games use for the same species: Pikachu is
// position 25 but byte 0x54.
struct TSpeciesRow {
    int position;
    const char* name;
    std::uint8_t byte;
};

class SpeciesCatalogueTest : public testing::TestWithParam<TSpeciesRow> {};

// Pins real values in all four directions. Round trips alone would still pass if two species were
// swapped in the table and its inverse alike.
TEST_P(SpeciesCatalogueTest, NameByteAndPositionAgree) {
    const TSpeciesRow& row = GetParam();
    EXPECT_EQ(SpeciesName(row.position), row.name);
    EXPECT_EQ(SpeciesToIndex(row.position), row.byte);
    EXPECT_EQ(IndexToSpecies(row.byte), row.position);
    EXPECT_EQ(FindSpecies(row.name), row.position);
}

// The checked rows, first and last, and the names with spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    KnownRows, SpeciesCatalogueTest,
    testing::Values(TSpeciesRow{0, "Missingno.", 0x00}, TSpeciesRow{1, "Bulbasaur", 0x99},
                    TSpeciesRow{4, "Charmander", 0xB0}, TSpeciesRow{7, "Squirtle", 0xB1},
                    TSpeciesRow{25, "Pikachu", 0x54}, TSpeciesRow{29, "Nidoran (f)", 0x0F},
                    TSpeciesRow{32, "Nidoran (m)", 0x03}, TSpeciesRow{71, "Victreebel", 0xBE},
                    TSpeciesRow{83, "Farfetch'd", 0x40}, TSpeciesRow{122, "Mr. Mime", 0x2A},
                    TSpeciesRow{133, "Eevee", 0x66}, TSpeciesRow{150, "Mewtwo", 0x83},
                    TSpeciesRow{151, "Mew", 0x15}),
    [](const auto& info) { return "Position" + std::to_string(info.param.position); });

TEST(SpeciesCatalogue, EveryPositionRoundTrips) {
    for (int position = 0; position < SpeciesCount; ++position) {
        // IndexToSpecies gives an optional, and comparing it with an int fails cleanly when it is
        // empty. Two positions that shared a byte or a name would fail here for one of them.
        EXPECT_EQ(IndexToSpecies(SpeciesToIndex(position)), position) << position;
        EXPECT_FALSE(SpeciesName(position).empty()) << position;
        EXPECT_EQ(FindSpecies(SpeciesName(position)), position) << position;
    }
}

// The 104 bytes that name no species, written out as the games leave them.
const std::set<int>& BytesWithoutSpecies() {
    // Built on the first call and kept for later ones. The list holds 39 bytes and the loop adds
    // the 65 from 0xBF to 0xFF, which makes 104.
    static const std::set<int> bytes = [] {
        std::set<int> b = {0x1F, 0x20, 0x32, 0x34, 0x38, 0x3D, 0x3E, 0x3F, 0x43, 0x44,
                           0x45, 0x4F, 0x50, 0x51, 0x56, 0x57, 0x5E, 0x5F, 0x73, 0x79,
                           0x7A, 0x7F, 0x86, 0x87, 0x89, 0x8C, 0x92, 0x9C, 0x9F, 0xA0,
                           0xA1, 0xA2, 0xAC, 0xAE, 0xAF, 0xB5, 0xB6, 0xB7, 0xB8};
        for (int byte = 0xBF; byte <= 0xFF; ++byte)
            b.insert(byte);
        return b;
    }();
    return bytes;
}

TEST(SpeciesCatalogue, EveryByteRoundTripsOrHasNoSpecies) {
    // Checks the typed list first, as a byte entered twice would shrink the set. The other 152
    // bytes are left for positions 0 to 151.
    ASSERT_EQ(BytesWithoutSpecies().size(), 104u);
    // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const auto position = IndexToSpecies(static_cast<std::uint8_t>(byte));
        if (BytesWithoutSpecies().count(byte)) {
            EXPECT_FALSE(position.has_value()) << "byte " << byte;
        } else {
            // Must be an ASSERT: the next line dereferences the optional.
            ASSERT_TRUE(position.has_value()) << "byte " << byte;
            EXPECT_EQ(SpeciesToIndex(*position), byte);
        }
    }
}

TEST(SpeciesCatalogue, IndexTableHoldsNoByteTwice) {
    const std::set<std::uint8_t> distinct(IndexTable.begin(), IndexTable.end());
    // A set drops duplicates, so equal sizes mean that no byte stands twice. Its last element is
    // the largest, 0xBE, right below the run from 0xBF that names no species.
    EXPECT_EQ(distinct.size(), IndexTable.size());
    EXPECT_EQ(*distinct.rbegin(), 0xBE);
}

TEST(SpeciesCatalogue, PositionsOutsideTheListHaveNoNameAndNoByte) {
    // SpeciesCount is the first position past the end. The two functions differ in how they
    // refuse: the name comes back empty, the byte lookup throws.
    for (int position : {NoSpecies, SpeciesCount, -1000, 1000}) {
        EXPECT_TRUE(SpeciesName(position).empty()) << position;
        EXPECT_THROW(SpeciesToIndex(position), std::out_of_range) << position;
    }
}

struct TFindRow {
    const char* name;
    const char* text;
    int expected; // NoSpecies for none
};

class FindSpeciesTest : public testing::TestWithParam<TFindRow> {};

TEST_P(FindSpeciesTest, MatchesWholeNamesWithoutRegardToCase) {
    const auto found = FindSpecies(GetParam().text);
    // Folds "nothing found" into NoSpecies, so one int column can hold both outcomes.
    EXPECT_EQ(found.value_or(NoSpecies), GetParam().expected);
}

// "Nidoran" begins two catalogue names and must pick neither. The trailing space shows that the
// text is not trimmed.
INSTANTIATE_TEST_SUITE_P(Texts, FindSpeciesTest,
                         testing::Values(TFindRow{"LowerCase", "pikachu", 25},
                                         TFindRow{"UpperCase", "MR. MIME", 122},
                                         TFindRow{"MixedCaseNidoran", "nIDORAN (M)", 32},
                                         TFindRow{"Apostrophe", "farfetch'd", 83},
                                         TFindRow{"Empty", "", NoSpecies},
                                         TFindRow{"TrailingSpace", "Pikachu ", NoSpecies},
                                         TFindRow{"Prefix", "Pika", NoSpecies},
                                         TFindRow{"NidoranWithoutSex", "Nidoran", NoSpecies},
                                         TFindRow{"AccentedE", "Pok\xC3\xA9mon", NoSpecies}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
