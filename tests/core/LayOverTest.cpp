// SPDX-License-Identifier: GPL-3.0-or-later
// Edits laid over a file another program changed: the difference the window holds, taken as
// values, gives back its image exactly; laid over the changed file it keeps both programs'
// changes, and only a byte that both wrote differently makes a value changed by both.

#include "core/LayOver.h"
#include "core/ApplyEdits.h"
#include "core/Starters.h"
#include "fixtures/RomFixture.h"
#include "model/RivalFollow.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace gauntry {
namespace {

int Species(const char* name) {
    return *FindSpecies(name);
}

const TGameVersion Versions[] = {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow};

// ---- the window's pending edits as values -----------------------------------------------

// Random values written as the window writes them: the whole Starter tab at once (Red and
// Blue through WriteRedBlueStarters, Oak's lab as its menu says; Yellow's opening whole, the
// partner as its menu says), the
// party on show or left with a species of its own or one left over from another party, and
// now and then Edit, The Rival Follows the Starters.
class TWindowLikeEdits {
public:
    TWindowLikeEdits(TGameVersion version, unsigned seed) : version_(version), random_(seed) {}

    // `follows`: Oak's lab, or Yellow's partner.
    void Edit(TRomImage& image, bool follows) {
        if (IsYellow(version_)) {
            TYellowOpening opening = ReadYellowOpeningSites(image);
            for (TLevelSpecies* value :
                 {&opening.oakCatch, &opening.heroStarter, &opening.rivalStarter})
                MaybeChange(*value);
            if (Chance(3))
                opening.following = AnySpecies();
            WriteYellowOpening(image, opening, follows);
        } else {
            TRedBlueStarters values = ReadStarterSites(image, version_);
            for (int& starter : values.starters)
                if (Chance(3))
                    starter = AnySpecies();
            for (TLevelSpecies& member : values.firstBattle)
                MaybeChange(member);
            if (Chance(4))
                values.starterLevel = Level();
            WriteRedBlueStarters(image, version_, values, follows);
        }
        for (const TRivalBattle& battle : RivalBattleTable(version_)) {
            if (!Chance(4))
                continue;
            TRivalParty party = ReadRivalParty(image, battle);
            for (int k = 0; k < battle.size; ++k) {
                TLevelSpecies& member = party.members[static_cast<std::size_t>(k)];
                MaybeChange(member);
                if (Chance(5))
                    member.species = NoSpecies; // a species left over: not written
            }
            WriteRivalParty(image, battle, party);
        }
        if (Chance(5))
            RivalFollowsStarters(image, version_, StoredRivalLines(image, version_));
    }

private:
    bool Chance(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(random_) == 1; }
    int AnySpecies() { return std::uniform_int_distribution<int>(1, 151)(random_); }
    std::uint8_t Level() {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 100)(random_));
    }
    void MaybeChange(TLevelSpecies& member) {
        if (Chance(3))
            member.species = AnySpecies();
        if (Chance(3))
            member.level = Level();
    }

    TGameVersion version_;
    std::mt19937 random_;
};

// Whatever the window makes of a file, the values that differ, applied to that file, make
// the window's image again byte for byte; rounds go on from the image before, as edits
// after a save do.
TEST(EditsBetween, GiveBackTheWindowsImageExactly) {
    for (const TGameVersion version : Versions) {
        TWindowLikeEdits edits(version, 20240611u + static_cast<unsigned>(version));
        TRomImage base = fixtures::BuildImage(version);
        for (int round = 0; round < 150; ++round) {
            const bool follows = round % 4 != 3;
            TRomImage edited = base;
            edits.Edit(edited, follows);
            const TEditSet values = EditsBetween(base, edited, version, follows, follows);
            const TAppliedEdits applied = ApplyEdits(base, version, values);
            ASSERT_FALSE(applied.error) << *applied.error;
            ASSERT_EQ(fixtures::Differences(applied.image.Bytes(), edited.Bytes()),
                      std::vector<std::size_t>{})
                << VersionDisplayName(version) << ", round " << round;
            EXPECT_FALSE(values.rivalFollowsStarters);
            if (round % 2 == 0)
                base = edited;
        }
    }
}

TEST(EditsBetween, AnImageWithoutEditsGivesNone) {
    for (const TGameVersion version : Versions) {
        const TRomImage image = fixtures::BuildImage(version);
        const TEditSet none = EditsBetween(image, image, version, true, true);
        EXPECT_TRUE(none.rivalBattles.empty());
        const TAppliedEdits applied = ApplyEdits(image, version, none);
        EXPECT_EQ(applied.image.Bytes(), image.Bytes());
    }
}

// ---- laid over the file as it now is --------------------------------------------------------

void SetStarter(TRomImage& image, TGameVersion version, int ball, const char* species) {
    TRedBlueStarters values = ReadStarterSites(image, version);
    for (int& starter : values.starters)
        starter = NoSpecies;
    values.starters[static_cast<std::size_t>(ball - 1)] = Species(species);
    WriteStarterSites(image, version, values);
}

void SetStarterLevel(TRomImage& image, std::uint8_t level) {
    image.WriteByte(StarterLevelSite.offset, level);
}

// Member `slot` of a Red battle.
void SetMember(TRomImage& image, int location, int caseNumber, int slot, const char* species,
               std::uint8_t level) {
    const TRivalBattle battle = *FindRivalBattle(TGameVersion::Red, location, caseNumber);
    TRivalParty party = ReadRivalParty(image, battle);
    for (TLevelSpecies& member : party.members)
        member.species = NoSpecies;
    TLevelSpecies& member = party.members[static_cast<std::size_t>(slot - 1)];
    member.species = species ? Species(species) : NoSpecies;
    if (level)
        member.level = level;
    WriteRivalParty(image, battle, party);
}

using TChange = std::function<void(TRomImage&)>;

struct TLayOverRow {
    const char* name;
    TChange theirs;   // what the other program wrote
    TChange mine;     // what the window holds, not yet written
    TChange keepMine; // what the file then holds, written over the file as opened
    TChange takeTheirs;
    std::vector<std::string> bothChanged; // "value: mine / theirs"
};

void PrintTo(const TLayOverRow& row, std::ostream* out) {
    *out << row.name;
}

class LayOverTest : public testing::TestWithParam<TLayOverRow> {};

std::vector<std::string> Named(const std::vector<TBothChanged>& values) {
    std::vector<std::string> named;
    for (const TBothChanged& value : values)
        named.push_back(value.value + ": " + value.mine + " / " + value.theirs);
    return named;
}

// Red, Oak's lab off: the lab's own rule is ApplyEdits', tested with it and below.
TEST_P(LayOverTest, KeepsBothChangesAndNamesTheValuesBothChanged) {
    const TLayOverRow& row = GetParam();
    const TGameVersion version = TGameVersion::Red;
    const TRomImage base = fixtures::BuildImage(version);
    TRomImage theirs = base, mine = base;
    row.theirs(theirs);
    row.mine(mine);
    const TEditSet edits = EditsBetween(base, mine, version, false, false);

    for (const auto choice : {TBothChangedChoice::KeepMine, TBothChangedChoice::TakeTheirs}) {
        const TLaidOver laid = LayOver(base, theirs, version, edits, choice);
        ASSERT_FALSE(laid.error);
        EXPECT_EQ(Named(laid.bothChanged), row.bothChanged);
        TRomImage expected = base;
        (choice == TBothChangedChoice::KeepMine ? row.keepMine : row.takeTheirs)(expected);
        EXPECT_EQ(fixtures::Differences(laid.image.Bytes(), expected.Bytes()),
                  std::vector<std::size_t>{})
            << (choice == TBothChangedChoice::KeepMine ? "Keep Mine" : "Take Theirs");
    }
}

template <typename... TChanges> TChange Both(TChanges... changes) {
    return [=](TRomImage& image) { (changes(image), ...); };
}

const TChange Ball1Mew = [](TRomImage& i) { SetStarter(i, TGameVersion::Red, 1, "Mew"); };
const TChange Ball3Mew = [](TRomImage& i) { SetStarter(i, TGameVersion::Red, 3, "Mew"); };
const TChange Ball3Pikachu = [](TRomImage& i) { SetStarter(i, TGameVersion::Red, 3, "Pikachu"); };
const TChange Level7 = [](TRomImage& i) { SetStarterLevel(i, 7); };
const TChange FarByte = [](TRomImage& i) { i.WriteByte(0x70000, 0x5A); };

INSTANTIATE_TEST_SUITE_P(
    Rows, LayOverTest,
    testing::Values(
        // What the window lost before: one byte far from every site, a level set by apply.
        TLayOverRow{"AByteFarFromEverySite",
                    FarByte,
                    Ball1Mew,
                    Both(FarByte, Ball1Mew),
                    Both(FarByte, Ball1Mew),
                    {}},
        TLayOverRow{
            "AnotherValue", Level7, Ball3Mew, Both(Level7, Ball3Mew), Both(Level7, Ball3Mew), {}},
        TLayOverRow{"TheSameValueBothWays",
                    Ball3Pikachu,
                    Both(Ball3Mew, Ball1Mew),
                    Both(Ball3Mew, Ball1Mew),
                    Both(Ball3Pikachu, Ball1Mew),
                    {"Pok\xC3\xA9"
                     "Ball 3: Mew / Pikachu"}},
        TLayOverRow{"TheSameValueTheSameWay", Ball3Mew, Ball3Mew, Ball3Mew, Ball3Mew, {}},
        // A program that wrote one of the ball's eleven sites: the window writes them all.
        TLayOverRow{"OneSiteOfAValue",
                    [](TRomImage& i) {
                        i.WriteByte(RedStarterSites[1].writeSites[4].offset,
                                    SpeciesToIndex(Species("Eevee")));
                    },
                    [](TRomImage& i) { SetStarter(i, TGameVersion::Red, 2, "Mew"); },
                    [](TRomImage& i) { SetStarter(i, TGameVersion::Red, 2, "Mew"); },
                    [](TRomImage& i) {
                        i.WriteByte(RedStarterSites[1].writeSites[4].offset,
                                    SpeciesToIndex(Species("Eevee")));
                    },
                    {"Pok\xC3\xA9"
                     "Ball 2: Mew / Squirtle"}},
        // A member's species and its level are bytes apart: one each is no clash.
        TLayOverRow{"OneMembersSpeciesAndTheOthersLevel",
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, "Eevee", 0); },
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, nullptr, 12); },
                    Both([](TRomImage& i) { SetMember(i, 0, 1, 2, "Eevee", 12); }),
                    Both([](TRomImage& i) { SetMember(i, 0, 1, 2, "Eevee", 12); }),
                    {}},
        TLayOverRow{"AMembersLevel",
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, nullptr, 9); },
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, "Mew", 12); },
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, "Mew", 12); },
                    [](TRomImage& i) { SetMember(i, 0, 1, 2, "Mew", 9); },
                    {"Route 22 (1), case 1, member 2, level: 12 / 9"}},
        TLayOverRow{
            "TheFirstBattlesSpeciesAndTheStarterLevel",
            Both(Level7,
                 [](TRomImage& i) {
                     i.WriteByte(FirstRivalBattleSites[1].species, SpeciesToIndex(Species("Onix")));
                 }),
            Both([](TRomImage& i) { SetStarterLevel(i, 9); },
                 [](TRomImage& i) {
                     i.WriteByte(FirstRivalBattleSites[1].species, SpeciesToIndex(Species("Mew")));
                 },
                 [](TRomImage& i) { i.WriteByte(FirstRivalBattleSites[2].level.offset, 30); }),
            Both([](TRomImage& i) { SetStarterLevel(i, 9); },
                 [](TRomImage& i) {
                     i.WriteByte(FirstRivalBattleSites[1].species, SpeciesToIndex(Species("Mew")));
                 },
                 [](TRomImage& i) { i.WriteByte(FirstRivalBattleSites[2].level.offset, 30); }),
            Both(
                Level7,
                [](TRomImage& i) {
                    i.WriteByte(FirstRivalBattleSites[1].species, SpeciesToIndex(Species("Onix")));
                },
                [](TRomImage& i) { i.WriteByte(FirstRivalBattleSites[2].level.offset, 30); }),
            {"First rival battle, case 2: Mew / Onix", "Starter level: 9 / 7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayOver, NamesYellowsOpeningValues) {
    const TRomImage base = fixtures::BuildImage(TGameVersion::Yellow);
    TRomImage theirs = base, mine = base;
    TYellowOpening opening = ReadYellowOpeningSites(base);
    TYellowOpening ours = opening;
    opening.oakCatch.level = 9;
    opening.following = Species("Eevee");
    WriteYellowOpeningSites(theirs, opening);
    ours.oakCatch.level = 11;
    ours.following = Species("Eevee");
    ours.heroStarter.species = Species("Mew");
    WriteYellowOpeningSites(mine, ours);

    const TLaidOver laid = LayOver(base, theirs, TGameVersion::Yellow,
                                   EditsBetween(base, mine, TGameVersion::Yellow, true, true),
                                   TBothChangedChoice::TakeTheirs);
    EXPECT_EQ(Named(laid.bothChanged), std::vector<std::string>{"Oak's catch, level: 11 / 9"});
    const TYellowOpening result = ReadYellowOpeningSites(laid.image);
    EXPECT_EQ(result.oakCatch.level, 9);
    EXPECT_EQ(result.following, Species("Eevee"));
    EXPECT_EQ(result.heroStarter.species, Species("Mew"));
}

// Oak's lab follows the starters as they come out of both programs' changes, and a lab region
// another hack rewrote meanwhile is left as that hack left it.
TEST(LayOver, OaksLabFollowsTheStartersOfBoth) {
    const TGameVersion version = TGameVersion::Red;
    const TRomImage base = fixtures::BuildImage(version);
    TRomImage theirs = base, mine = base;
    SetStarter(theirs, version, 2, "Pikachu");
    theirs.WriteByte(LabOffsets.oakTextBlock, 0x01); // another hack's text
    TRedBlueStarters shown = ReadStarterSites(mine, version);
    shown.starters[0] = Species("Mew");
    WriteRedBlueStarters(mine, version, shown, true);

    const TLaidOver laid =
        LayOver(base, theirs, version, EditsBetween(base, mine, version, true, true),
                TBothChangedChoice::KeepMine);
    EXPECT_TRUE(laid.bothChanged.empty());
    // As the window writes the Starter tab, with both programs' starters, over their file.
    TRomImage expected = theirs;
    TRedBlueStarters both = ReadStarterSites(base, version);
    both.starters[0] = Species("Mew");
    both.starters[1] = Species("Pikachu");
    WriteRedBlueStarters(expected, version, both, true);
    EXPECT_EQ(fixtures::Differences(laid.image.Bytes(), expected.Bytes()),
              std::vector<std::size_t>{});
    EXPECT_EQ(laid.image.ReadByte(LabOffsets.oakTextBlock), 0x01);
    std::vector<TLabStatus> statuses;
    for (const TLabRegionState& region : ReadStarterLab(laid.image, version))
        statuses.push_back(region.status);
    EXPECT_EQ(statuses, (std::vector<TLabStatus>{TLabStatus::FollowsStarters, TLabStatus::LeftAlone,
                                                 TLabStatus::FollowsStarters}));
}

// ---- a file that became something else ------------------------------------------------------

struct TBecameRow {
    const char* name;
    TGameVersion opened;
    TLayoutStatus openedLayout;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* reason; // nullptr: the edits may be laid over it
};

void PrintTo(const TBecameRow& row, std::ostream* out) {
    *out << row.name;
}

class BecameSomethingElseTest : public testing::TestWithParam<TBecameRow> {};

TEST_P(BecameSomethingElseTest, SaysWhy) {
    const TBecameRow& row = GetParam();
    std::vector<std::uint8_t> bytes = fixtures::BuildRom(row.opened);
    row.change(bytes);
    TOpenedRom now;
    now.image = TRomImage(bytes);
    now.version = DetectVersion(now.image);
    if (now.version != TGameVersion::None)
        now.layout = CheckLayout(now.image, now.version, {});
    TLayoutReport opened;
    opened.status = row.openedLayout;
    const auto why = BecameSomethingElse(row.opened, opened, now);
    if (!row.reason) {
        EXPECT_FALSE(why) << *why;
        return;
    }
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(row.reason), std::string::npos) << *why;
}

const auto Unchanged = [](std::vector<std::uint8_t>&) {};
const auto Framing = [](std::vector<std::uint8_t>& bytes) { bytes[0x1D10D] ^= 0xFF; };

INSTANTIATE_TEST_SUITE_P(
    Rows, BecameSomethingElseTest,
    testing::Values(
        TBecameRow{"TheSameGame", TGameVersion::Red, TLayoutStatus::Edited, Unchanged, nullptr},
        TBecameRow{"AnotherGame", TGameVersion::Red, TLayoutStatus::Edited,
                   [](std::vector<std::uint8_t>& bytes) { bytes[VersionByteOffset] = 'B'; },
                   "it is now a Pok\xC3\xA9mon Blue ROM, no longer Pok\xC3\xA9mon Red"},
        TBecameRow{"NoGame", TGameVersion::Yellow, TLayoutStatus::Edited,
                   [](std::vector<std::uint8_t>& bytes) { bytes[VersionByteOffset] = 'X'; },
                   "it is no longer a Pok\xC3\xA9mon Red, Blue or Yellow ROM"},
        TBecameRow{"AForeignLayout", TGameVersion::Red, TLayoutStatus::Edited, Framing,
                   "it no longer has the layout of the English Pok\xC3\xA9mon Red (1 of"},
        // The window warned of it when the file was opened, and Save asks again.
        TBecameRow{"AForeignLayoutAsOpened", TGameVersion::Red, TLayoutStatus::Unknown, Framing,
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gauntry
