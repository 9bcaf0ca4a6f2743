/*
 * Builds a Red and a Yellow image from the fixtures and reads known species back through the
 * model, so broken fixtures show here before they confuse the finer tests.
 */
#include "fixtures/RomFixture.h"
#include "model/RivalBattles.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

using namespace gauntry;

TEST(Smoke, FixturesReadAsTheEnglishGames) {
    const TRomImage red = fixtures::BuildImage(TGameVersion::Red);
    EXPECT_EQ(DetectVersion(red), TGameVersion::Red);
    const auto starters = ReadStarterSites(red, TGameVersion::Red);
    EXPECT_EQ(SpeciesName(starters.starters[0]), "Charmander");
    const TRomImage yellow = fixtures::BuildImage(TGameVersion::Yellow);
    EXPECT_EQ(SpeciesName(ReadYellowOpeningSites(yellow).following), "Pikachu");
}
