// SPDX-License-Identifier: GPL-3.0-or-later
// apply on fixture images: each kind of key writes exactly its bytes, --dry-run lists them
// and writes nothing, patches rebuild the edited file, and the two refusals (unknown layout,
// equal starters) give way to --force only.

#include "CliTest.h"
#include "cli/Commands.h"
#include "fixtures/LayoutFixture.h"
#include "fixtures/PatchAppliers.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowPartner.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace gauntry::clitest {
namespace {

// Builds ROM images in memory, puts them and JSON edits into files, runs the tool's commands on
// them and compares exit codes, messages and the bytes left on disk. Expected bytes come from the
// model's own species and site tables or from fixed offsets, and a comparison with the untouched
// image shows that nothing else moved. Most tests go through Run; the last group calls
// cli::RunApply directly, to pass in a file system that changes the ROM midway. Refusal tests
// record the file list first, so that a stray output is noticed.
std::uint8_t Byte(const char* species) {
    // The name must be one that FindSpecies knows, since its result is dereferenced unchecked.
    return SpeciesToIndex(*FindSpecies(species));
}

// Every site of one starter of a version, with the byte it should hold.
std::map<std::size_t, std::uint8_t> StarterBytes(TGameVersion version, int starter,
                                                 const char* species) {
    std::map<std::size_t, std::uint8_t> bytes;
    // The starter number counts from 0 here, like the positions in the JSON list, whereas the
    // tool's messages count from 1: starter 2 is the third entry.
    const auto& sites = StarterSitesFor(version)[static_cast<std::size_t>(starter)];
    for (const TSite& site : sites)
        bytes[static_cast<std::size_t>(site.offset)] = Byte(species);
    return bytes;
}

std::map<std::size_t, std::uint8_t> Merged(std::map<std::size_t, std::uint8_t> a,
                                           const std::map<std::size_t, std::uint8_t>& b) {
    // On an offset that both maps hold, insert keeps the entry of the first map.
    a.insert(b.begin(), b.end());
    return a;
}

// One edit and its whole effect on a fresh fixture image. A site that is set to the value it
// already holds must stay out of the expected map: the Yellow single-party row sets member 2 to
// Eevee at level 60, but lists only the level at 0x3A28F, because the species byte after it does
// not change.
struct TKeyCase {
    const char* name;
    TGameVersion version;
    const char* edits;
    std::map<std::size_t, std::uint8_t> expected; // every byte that changes, and its new value
};

// Test names already say which row failed; print no byte dump of the row.
void PrintTo(const TKeyCase& row, std::ostream* out) {
    *out << row.name;
}

class ApplyKeyTest : public CliTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(ApplyKeyTest, WritesExactlyTheBytesOfTheKey) {
    const TKeyCase& c = GetParam();
    const std::vector<std::uint8_t> original = fixtures::BuildRom(c.version);
    const std::string rom = Put("game.gb", original);
    const TRun run = Run({"apply", rom, PutText("edits.json", c.edits)});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::uint8_t> after = Bytes(rom);
    std::vector<std::size_t> offsets;
    // The map hands out its offsets in ascending order however the row lists them, so the
    // collected list can be compared directly with the one from Differences.
    for (const auto& [offset, value] : c.expected) {
        offsets.push_back(offset);
        EXPECT_EQ(after[offset], value) << std::hex << "at 0x" << offset;
    }
    // The loop above would miss a stray write. Comparing the full list of changed offsets fails
    // both on a byte too many and on an expected byte that already had its value.
    EXPECT_EQ(fixtures::Differences(original, after), offsets);
}

// Party members are pairs of level and species, two bytes each, with the level first. In the Silph
// Co. row the party starts at 0x3A45C, so member 3's level is at 0x3A45C + 4 = 0x3A460 and member
// 5's at 0x3A45C + 8 = 0x3A464; empty objects only hold a member's place. The three first rival
// battles start three bytes apart, at 0x3A1E4, 0x3A1E7 and 0x3A1EA. The rows that write starters
// turn the lab off, because its changes would otherwise join the expected bytes.
INSTANTIATE_TEST_SUITE_P(
    Cli, ApplyKeyTest,
    ::testing::Values(
        TKeyCase{"StartersToEverySiteNullLeavesOne", TGameVersion::Red,
                 R"js({"starters": ["Pikachu", null, "mew"], "lab": false})js",
                 Merged(StarterBytes(TGameVersion::Red, 0, "Pikachu"),
                        StarterBytes(TGameVersion::Red, 2, "Mew"))},
        TKeyCase{"BlueStartersUseBluesChampionSites", TGameVersion::Blue,
                 R"js({"starters": [null, "Mew", null], "lab": false})js",
                 StarterBytes(TGameVersion::Blue, 1, "Mew")},
        TKeyCase{"StarterLevel",
                 TGameVersion::Blue,
                 R"js({"starterLevel": 42, "lab": false})js",
                 {{0x1D203, 42}}},
        TKeyCase{"FirstRivalBattle",
                 TGameVersion::Red,
                 R"js({"firstRivalBattle": [{"species": "Mew", "level": 7}, {"level": 0},
                                          {"species": "EEVEE"}]})js",
                 {{0x3A1E4, 7}, {0x3A1E5, Byte("Mew")}, {0x3A1E7, 0}, {0x3A1EB, Byte("Eevee")}}},
        TKeyCase{"YellowOpeningFollowerStoredPlusOne",
                 TGameVersion::Yellow,
                 R"js({"yellowOpening": {"oakCatches": {"species": "Mew", "level": 255},
                                       "following": "Eevee",
                                       "heroStarter": {"species": "Bulbasaur", "level": 1},
                                       "rivalStarter": {"species": "Jolteon", "level": 100}},
                      "partner": false})js",
                 {{0x18F19, Byte("Mew")},
                  {0x18F1E, 255},
                  {0xFCDC9, Byte("Eevee") + 1},
                  {0x1CB41, Byte("Bulbasaur")},
                  {0x1CB66, Byte("Bulbasaur")},
                  {0x1CB61, 1},
                  {0x3A289, 100},
                  {0x3A28A, Byte("Jolteon")}}},
        TKeyCase{"RivalBattleByNameInAnyCase",
                 TGameVersion::Red,
                 R"js({"rivalBattles": [{"location": "silph co.", "case": 3, "party": [
                       {"species": "Mew", "level": 70}, {}, {"level": 1}, {"species": null},
                       {"species": "Mewtwo", "level": 80}]}]})js",
                 {{0x3A45C, 70},
                  {0x3A45D, Byte("Mew")},
                  {0x3A460, 1},
                  {0x3A464, 80},
                  {0x3A465, Byte("Mewtwo")}}},
        TKeyCase{"YellowSinglePartyByIndexWithoutCase",
                 TGameVersion::Yellow,
                 R"js({"rivalBattles": [{"location": 0, "case": null, "party": [
                       {"species": "Mew", "level": 50}, {"species": "Eevee", "level": 60}]},
                      {"location": 6, "case": 2, "party": [{}, {}, {}, {}, {}, {"level": 99}]}]})js",
                 {{0x3A28D, 50}, {0x3A28E, Byte("Mew")}, {0x3A28F, 60}, {0x3A524 + 10, 99}}},
        TKeyCase{"GameOfTheSameFamilyAndIgnoredKeys",
                 TGameVersion::Red,
                 R"js({"format": 1, "game": "Pokémon Blue", "layout": {"status": "unknown"},
                     "rivalBattles": [{"location": "Route 22 (1)", "case": 1, "offset": 12,
                                       "party": [{"level": 10}, {}]}]})js",
                 {{0x3A1EE, 10}}},
        TKeyCase{
            "NullsAndLeftOutLevelsChangeNothing",
            TGameVersion::Red,
            R"js({"starters": [null, null, null], "firstRivalBattle": [{}, {}, {"species": null}]})js",
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, DryRunListsEveryChangeAndWritesNothing) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    const std::string rom = Put("game.gb", original);
    const std::string edits = PutText(
        "edits.json", R"js({"firstRivalBattle": [{"species": "Pikachu", "level": 10}, {}, {}]})js");
    // Taken after the edits file is written, so the later comparison shows only what the command
    // itself adds or removes.
    const auto before = Files();

    const TRun run = Run({"apply", rom, edits, "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Level 5 becomes 10, which is 0x0A, and the species byte after it goes from Squirtle's 0xB1
    // to Pikachu's 0x54. The whole output is compared, so the two empty cases must not produce a
    // line.
    EXPECT_EQ(run.out, "0x03A1E4: 0x05 -> 0x0A\n0x03A1E5: 0xB1 -> 0x54\n");
    EXPECT_NE(run.err.find("2 bytes would change"), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(rom), original);
    EXPECT_EQ(Files(), before);
}

// Oak's lab follows the starters written; "lab": false leaves it; show says which.
TEST_F(CliTest, StartersBringOaksLabAlongUnlessTurnedOff) {
    const std::string rom = PutRom(TGameVersion::Red);
    const std::string edits =
        PutText("edits.json", R"js({"starters": ["Mew", "Eevee", "Snorlax"]})js");
    const std::string off = PutText("off.json", R"js({"starters": ["Mew", "Eevee", "Snorlax"],
                                                     "lab": false})js");
    const std::string copy = PathOf("copy.gb");

    // This run must come before the one in place: with -o the ROM keeps its release bytes, and the
    // second apply then starts from an unedited lab.
    ASSERT_EQ(Run({"apply", rom, off, "-o", copy}).exitCode, 0);
    // The literal is split after \xA9 because a hexadecimal escape takes in every hex digit that
    // follows, and the "de" of "dex" would become part of it.
    EXPECT_NE(Run({"show", copy})
                  .out.find("Oak's lab: title screen release, Oak's question texts "
                            "release, Pok\xC3\xA9"
                            "dex page release\n"),
              std::string::npos);
    const TRun run = Run({"apply", rom, edits});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(Run({"show", rom})
                  .out.find("Oak's lab: title screen follows the starters, Oak's "
                            "question texts follows the starters, Pok\xC3\xA9"
                            "dex page follows the starters\n"),
              std::string::npos);
}

// A region another hack changed is left as it was and named on standard error; apply succeeds.
TEST_F(CliTest, ALabRegionSomeoneElseChangedIsLeftAndNamed) {
    std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Blue);
    // One altered byte inside the question texts is enough for apply to leave that region alone.
    original[0x94E06] = 0x01;
    const std::string rom = Put("game.gb", original);
    const std::string edits = PutText("edits.json", R"js({"starters": ["Mew", null, null]})js");
    const TRun run = Run({"apply", rom, edits});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Oak's question texts were left as they are"), std::string::npos)
        << run.err;
    EXPECT_EQ(Bytes(rom)[0x94E06], 0x01);
}

// The game follows Yellow's partner: apply writes what the core's writer does, show and export
// say so, "partner": false writes the follower alone, and a part another hack changed is left
// as it was and named on standard error while apply succeeds.
TEST_F(CliTest, TheGameFollowsThePartnerUnlessTurnedOffAndLeavesAnotherHacksPart) {
    std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Yellow);
    const std::string rom = Put("game.gb", original);
    const std::string edits =
        PutText("edits.json", R"js({"yellowOpening": {"following": "Butterfree"}})js");
    ASSERT_EQ(Run({"apply", rom, edits}).exitCode, 0);
    // The reference image is built in the same order as the edit: the follower's byte first,
    // stored plus one, then WriteYellowPartner. That function is given only the image and the
    // version, so the species has to be in the image before the call.
    TRomImage expected(original);
    expected.WriteByte(0xFCDC9, static_cast<std::uint8_t>(Byte("Butterfree") + 1));
    EXPECT_TRUE(WriteYellowPartner(expected, TGameVersion::Yellow).refusal.empty());
    // Comparing the whole file also covers the parts of the partner that the test does not list by
    // offset.
    EXPECT_EQ(Bytes(rom), expected.Bytes());
    const std::string shown = Run({"show", rom}).out;
    EXPECT_NE(shown.find("Follower: Walks as a monster\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Partner: partner checks follows the partner, follower sprite follows "
                         "the partner, talking to it follows the partner, cries follows the "
                         "partner, Oak's catch's cry release, Oak's lab text follows the "
                         "partner, "),
              std::string::npos)
        << shown;
    EXPECT_NE(Run({"export", rom}).out.find("\"identity\": \"follows the partner\""),
              std::string::npos);

    const std::string off = PutText(
        "off.json", R"js({"yellowOpening": {"following": "Bulbasaur"}, "partner": false})js");
    const std::string copy = PathOf("copy.gb");
    // A fresh copy is needed because game.gb already carries the partner of the first run; on it,
    // the follower's own byte must be the single difference.
    ASSERT_EQ(Run({"apply", Put("fresh.gb", original), off, "-o", copy}).exitCode, 0);
    EXPECT_EQ(fixtures::Differences(original, Bytes(copy)), std::vector<std::size_t>{0xFCDC9});

    // From here on the vector is no longer the release image, so checks against the unedited state
    // have to come before this line.
    original[0xFF300] = 0x01; // another hack's bytes in bank 0x3F's free space
    const std::string theirs = Put("theirs.gb", original);
    const TRun run =
        Run({"apply", theirs,
             PutText("bulbasaur.json", R"js({"yellowOpening": {"following": "Bulbasaur"}})js")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("The follower's sprite was left as it is: bank 0x3F's free space at "
                           "0xFF300 holds bytes this editor did not write."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Bytes(theirs)[0xFF300], 0x01);
    // The refusal concerns one part, not the whole partner: the sprite is left out while this
    // other byte is still written, here with the plain species byte and not plus one.
    EXPECT_EQ(Bytes(theirs)[0xFCE29], Byte("Bulbasaur"));
}

// The rival follows the starters as edited; a dry run names each species it changes.
TEST_F(CliTest, DryRunListsWhatTheRivalFollowingTheStartersChanges) {
    const std::string rom = PutRom(TGameVersion::Red);
    const std::string edits =
        PutText("edits.json", R"js({"starters": ["Mew", "Eevee", "Snorlax"], "lab": false,
                                    "rivalFollowsStarters": true})js");
    const TRun run = Run({"apply", rom, edits, "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The new starters take the places of Charmander, Squirtle and Bulbasaur in that order.
    // Evolved members follow the new line as far as it goes: Blastoise becomes Jolteon, an
    // evolution of Eevee, while Venusaur becomes Snorlax itself, which has no evolution in these
    // games. Each line is searched for separately, so other messages may stand between them.
    for (const char* line :
         {"The rival follows the starters: First rival battle, case 1: Squirtle -> Eevee",
          "The rival follows the starters: Route 22 (1), case 3, member 2: Charmander -> Mew",
          "The rival follows the starters: Silph Co., case 1, member 5: Blastoise -> Jolteon",
          "The rival follows the starters: Indigo Plateau, case 2, member 6: Venusaur -> "
          "Snorlax"})
        EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
    EXPECT_EQ(Bytes(rom), fixtures::BuildRom(TGameVersion::Red));
}

// Starters that give the rival one line twice are the user's to choose: written, exit 0, and
// the first such party named on standard error, once.
TEST_F(CliTest, ARivalPartyWithOneLineTwiceIsNamedAndWritten) {
    const std::string rom = PutRom(TGameVersion::Red);
    // Squirtle and Bulbasaur keep their places, so only the Charmander line changes. In Route 22
    // (1), case 3, the second member turns into a Pidgey beside the Pidgey that is already there.
    const std::string edits =
        PutText("edits.json", R"js({"starters": ["Pidgey", "Squirtle", "Bulbasaur"], "lab": false,
                                    "rivalFollowsStarters": true})js");
    const TRun run = Run({"apply", rom, edits});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string note = "gauntry-cli: Route 22 (1), case 3: the rival holds two Pidgey";
    // Position 0 means that the note opens the error output. The next search starts behind it, so
    // it finds only a second note about another party.
    EXPECT_EQ(run.err.find(note), 0u) << run.err;
    EXPECT_EQ(run.err.find("the rival holds", note.size()), std::string::npos) << run.err;
    EXPECT_NE(Run({"show", rom}).out.find("case 3   0x3A1FA  9 Pidgey, 8 Pidgey\n"),
              std::string::npos);
}

// Edits that touch every kind of site of the version.
const char* FullEdits(TGameVersion version) {
    // Yellow's edits set the opening's species and levels in place of the starters and first rival
    // battles that Red and Blue use. Location 2 is given without a case here, but with one below.
    if (version == TGameVersion::Yellow)
        return R"js({"yellowOpening": {"oakCatches": {"species": "Mew", "level": 9}, "following": "Mew",
                   "heroStarter": {"species": "Mew", "level": 9}, "rivalStarter": {"species": "Onix", "level": 9}},
                   "rivalBattles": [{"location": 2, "party": [{"species": "Mew", "level": 90}, {}, {}, {"level": 0}]},
                                    {"location": 6, "case": 3, "party": [{}, {}, {}, {}, {}, {"species": "Mew"}]}]})js";
    // The three starters differ from each other, because equal ones would be refused with exit
    // code 2 and the patch tests would get no output.
    return R"js({"starters": ["Pikachu", "Eevee", "Mew"],
               "firstRivalBattle": [{"species": "Eevee", "level": 6}, {"species": "Mew", "level": 6}, {"species": "Pikachu", "level": 6}],
               "rivalBattles": [{"location": 2, "case": 2, "party": [{"species": "Mew", "level": 90}, {}, {}, {"level": 0}]},
                                {"location": 6, "case": 3, "party": [{}, {}, {}, {}, {}, {"species": "Mew"}]}]})js";
}

class PatchTest : public CliTest, public ::testing::WithParamInterface<TGameVersion> {};

TEST_P(PatchTest, BothPatchesRebuildTheEditedFile) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(GetParam());
    const std::string rom = Put("game.gb", original);
    const std::string edits = PutText("edits.json", FullEdits(GetParam()));
    const std::string out = PathOf("edited.gb");
    const std::string ips = PathOf("edits.ips");
    const std::string bps = PathOf("edits.bps");

    const TRun run = Run({"apply", rom, edits, "-o", out, "--ips", ips, "--bps", bps});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Bytes(rom), original);
    const std::vector<std::uint8_t> edited = Bytes(out);
    // Guards the two checks below: if the edits changed nothing, empty patches would pass them as
    // well.
    EXPECT_FALSE(fixtures::Differences(original, edited).empty());

    std::string problem;
    // Both patches are applied to the image in memory, not to the tool's own output, and each must
    // arrive at the same file by itself.
    EXPECT_EQ(fixtures::ApplyIps(original, Bytes(ips), problem), edited) << problem;
    EXPECT_EQ(fixtures::ApplyBps(original, Bytes(bps), problem), edited) << problem;
}

TEST_P(PatchTest, PatchesAloneLeaveTheRomAsItIs) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(GetParam());
    const std::string rom = Put("game.gb", original);
    const std::string edits = PutText("edits.json", FullEdits(GetParam()));
    const std::string bps = PathOf("edits.bps");

    // With a patch named and no -o, apply does not fall back to writing in place, so the ROM has
    // to stay as it was and the patch is the one new file.
    ASSERT_EQ(Run({"apply", rom, edits, "--bps", bps}).exitCode, 0);
    EXPECT_EQ(Bytes(rom), original);
    EXPECT_EQ(Files(), (std::vector<std::string>{"edits.bps", "edits.json", "game.gb"}));

    // The patch carries exactly what an apply in place writes.
    std::string problem;
    const auto patched = fixtures::ApplyBps(original, Bytes(bps), problem);
    // Without any output option the same edits now go into the ROM itself, which gives the result
    // that the patch is measured against.
    ASSERT_EQ(Run({"apply", rom, edits}).exitCode, 0);
    EXPECT_EQ(patched, Bytes(rom)) << problem;
}

INSTANTIATE_TEST_SUITE_P(Cli, PatchTest,
                         ::testing::Values(TGameVersion::Red, TGameVersion::Blue,
                                           TGameVersion::Yellow),
                         [](const auto& info) {
                             // Replaces googletest's numbered suffixes, so that a failure names
                             // the version.
                             return std::string(info.param == TGameVersion::Red    ? "Red"
                                                : info.param == TGameVersion::Blue ? "Blue"
                                                                                   : "Yellow");
                         });

TEST_F(CliTest, UnknownLayoutIsRefusedWithExitThreeUntilForced) {
    const std::vector<std::uint8_t> original = fixtures::BuildShiftedRom(TGameVersion::Red);
    const std::string rom = Put("translated.gb", original);
    const std::string edits = PutText("edits.json", R"js({"starters": ["Mew", null, null]})js");
    const auto before = Files();

    // The layout is checked whatever the destination: in place, to other files, or in a dry run
    // that would write nothing. The argument count printed on failure tells the three apart, being
    // 3, 7 and 4.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"apply", rom, edits},
          std::vector<std::string>{"apply", rom, edits, "-o", PathOf("out.gb"), "--ips",
                                   PathOf("p.ips")},
          std::vector<std::string>{"apply", rom, edits, "--dry-run"}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.exitCode, 3) << args.size();
        EXPECT_NE(run.err.find("translated.gb"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("does not have the layout of the English Pok\xC3\xA9mon Red"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(Bytes(rom), original);
        EXPECT_EQ(Files(), before);
    }

    const TRun forced = Run({"apply", rom, edits, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    // Forcing does not search for the moved data: the byte goes to the same fixed offset as in a
    // ROM with the known layout.
    EXPECT_EQ(Bytes(rom)[0x1D10E], Byte("Mew"));
}

TEST_F(CliTest, ShowAndExportReportAnUnknownLayout) {
    const std::string rom = Put("translated.gb", fixtures::BuildShiftedRom(TGameVersion::Yellow));
    const TRun exported = Run({"export", rom});
    EXPECT_EQ(exported.exitCode, 0);
    // The text stops before the number of differing places, so the test does not depend on how far
    // the fixture is shifted.
    EXPECT_NE(exported.out.find(R"js("layout": {"status": "unknown", "differing": )js"),
              std::string::npos)
        << exported.out;
    const TRun shown = Run({"show", rom});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.out.find("Layout: unknown: "), std::string::npos) << shown.out;
}

TEST_F(CliTest, EqualStartersAreRefusedWithExitTwoUntilForced) {
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Blue);
    const std::string rom = Put("game.gb", original);
    // Starter 3 becomes starter 1's Charmander.
    const std::string edits =
        PutText("edits.json", R"js({"starters": [null, null, "Charmander"]})js");
    const auto before = Files();

    // A null keeps the starter that the ROM holds, so the check has to look at the three as they
    // would be after the edit: Charmander, Squirtle, Charmander.
    const TRun refused = Run({"apply", rom, edits, "-o", PathOf("out.gb")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("1 and 3 both hold Charmander"), std::string::npos) << refused.err;
    EXPECT_EQ(Bytes(rom), original);
    EXPECT_EQ(Files(), before);

    const TRun forced = Run({"apply", rom, edits, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(Bytes(rom)[0x1D130], Byte("Charmander"));
}

// Another program writes the ROM while apply writes its output: its change is never undone.
// The real binary cannot be stopped between its read and its rename, so the command runs here
// as a function, through a file system that changes the ROM while the new content is synced.
class TRomChangedWhileSynced : public TFileSystem {
public:
    // Takes its own copy of the bytes, so the test can still compare the ROM with its vector
    // afterwards.
    TRomChangedWhileSynced(std::filesystem::path rom, std::vector<std::uint8_t> theirs)
        : rom_(std::move(rom)), theirs_(std::move(theirs)) {}
    // Overwrites the ROM at the first sync only, then passes every call on to the real one, so
    // apply sees an ordinary result and learns of the change only by looking at the ROM again.
    int Sync(int fd) override {
        if (!done_) {
            done_ = true;
            fixtures::WriteFile(rom_, theirs_);
        }
        return TFileSystem::Sync(fd);
    }

private:
    std::filesystem::path rom_;
    std::vector<std::uint8_t> theirs_;
    bool done_ = false;
};

// Both strings must be non-null, since the test reads their first character to decide whether to
// set the option.
struct TChangedRomCase {
    const char* name;
    const char* output; // -o, or empty
    const char* bps;    // --bps, or empty
    int exitCode;
};

void PrintTo(const TChangedRomCase& row, std::ostream* out) {
    *out << row.name;
}

class ApplyChangedRomTest : public CliTest,
                            public ::testing::WithParamInterface<TChangedRomCase> {};

TEST_P(ApplyChangedRomTest, WritesOverTheRomOnlyAsItWasRead) {
    const TChangedRomCase& c = GetParam();
    std::vector<std::uint8_t> theirs = fixtures::BuildRom(TGameVersion::Red);
    const std::string rom = Put("game.gb", theirs);
    // Put has already saved the unchanged image, so the file and this vector now differ. XOR with
    // 0xFF flips all eight bits, which makes the byte different whatever it held.
    theirs[0x70000] ^= 0xFF; // a byte no edit touches, changed by another program
    cli::TApplyOptions options;
    options.rom = rom;
    options.edits = PutText("edits.json", R"js({"starterLevel": 7})js");
    if (*c.output)
        options.output = PathOf(c.output);
    if (*c.bps)
        options.bps = PathOf(c.bps);
    TRomChangedWhileSynced meanwhile(std::filesystem::u8path(rom), theirs);
    std::ostringstream out, err;

    // Only writing over the ROM conflicts with the other program's change. Output to another file
    // or a patch is built from the bytes read at the start and still succeeds.
    EXPECT_EQ(cli::RunApply(options, out, err, meanwhile), c.exitCode) << err.str();
    // The ROM is as the other program left it, whatever apply wrote elsewhere.
    EXPECT_EQ(Bytes(rom), theirs);
    if (c.exitCode == 0) {
        for (const char* name : {c.output, c.bps})
            if (*name) {
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(PathOf(name))));
            }
        return;
    }
    // The full text is compared, so no second message may come with the refusal.
    EXPECT_EQ(err.str(), "gauntry-cli: Cannot save \"" + rom +
                             "\": it changed on disk while it was being edited; nothing was "
                             "written\n");
    // The change came while new content was already being synced, so this also requires that no
    // partly finished file stays behind.
    EXPECT_EQ(Files(), std::vector<std::string>({"edits.json", "game.gb"}));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ApplyChangedRomTest,
                         ::testing::Values(TChangedRomCase{"InPlace", "", "", 1},
                                           TChangedRomCase{"ToAnotherFile", "edited.gb", "", 0},
                                           TChangedRomCase{"PatchOnly", "", "edits.bps", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gauntry::clitest
