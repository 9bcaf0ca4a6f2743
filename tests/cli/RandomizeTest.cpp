// SPDX-License-Identifier: GPL-3.0-or-later
// randomize on fixture images: the same document on standard output and with -o, one line
// naming the draw on standard error, a draw without a seed repeated from the seed it names,
// the refusals with their exit codes, and apply of the draw (also from standard input) giving
// the rival his followed line at the new levels.

#include "core/Randomize.h"
#include "CliTest.h"
#include "fixtures/EvolutionFixture.h"
#include "model/RivalFollow.h"
#include "model/StarterSites.h"

#include <algorithm>
#include <regex>

namespace gauntry::clitest {
namespace {

class RandomizeTest : public CliTest {};

// Standard error as text: on Windows its lines end in CR LF.
std::string Text(std::string err) {
    // Drops every CR, so the expected texts below can be written with plain \n.
    err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());
    return err;
}

TEST_F(RandomizeTest, WritesTheSameDocumentToStandardOutputAndToAFile) {
    const std::string rom = PutRom(TGameVersion::Red);
    // The -20 has to be taken as the value of --rival-levels, although it starts with a dash like
    // an option.
    const std::vector<std::string> draw = {"randomize",  rom,     "--seed",         "1234",
                                           "--starters", "basic", "--rival-levels", "-20"};
    const TRun printed = Run(draw);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(Text(printed.err), "Seed 1234, starters basic, rival levels -20%\n");

    std::vector<std::string> toFile = draw;
    toFile.insert(toFile.end(), {"-o", PathOf("draw.json")});
    const TRun written = Run(toFile);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // Compared without Text(), since both runs end their lines alike. It also shows that -o adds
    // no message of its own.
    EXPECT_EQ(written.err, printed.err);
    const std::vector<std::uint8_t> bytes = Bytes(PathOf("draw.json"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), printed.out);
    // As the file equals what was printed, this holds standard output to bare LF as well, on
    // Windows too.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 0);
    // The ROM is only read.
    EXPECT_EQ(Bytes(rom), fixtures::BuildRom(TGameVersion::Red));
}

// Without --seed a seed is drawn and named; given back, it draws the same again.
TEST_F(RandomizeTest, ADrawWithoutASeedNamesTheSeedThatRepeatsIt) {
    const std::string rom = PutRom(TGameVersion::Yellow);
    const TRun first = Run({"randomize", rom, "--starters", "any"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::smatch seed;
    // Kept in a variable because the match results point into this string and are read again
    // below.
    const std::string said = Text(first.err);
    // The whole text has to match, so any further line on standard error fails the test.
    ASSERT_TRUE(std::regex_match(
        said, seed, std::regex("Seed ([0-9]+), starters any, rival levels unchanged\n")))
        << first.err;
    const TRun again = Run({"randomize", rom, "--starters", "any", "--seed", seed[1].str()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    // A seed that was given is reported just like one that was drawn.
    EXPECT_EQ(again.err, first.err);
}

// --count draws exactly what as many runs with those seeds draw, in order, past the last seed
// to 0; it is what keeps the comparison with the Windows build cheap, so it must not differ.
TEST_F(RandomizeTest, SeveralDrawsAreTheDrawsOfTheirSeedsOneByOne) {
    const std::string rom = PutRom(TGameVersion::Yellow);
    const std::vector<std::string> options = {"--starters", "basic", "--rival-levels", "50"};
    std::string out, err;
    // The largest seed is 2^64 - 1, so these are the last two seeds and the first two: the order
    // in which --count 4 has to pass through them from 2^64 - 2.
    for (const char* seed : {"18446744073709551614", "18446744073709551615", "0", "1"}) {
        std::vector<std::string> one = {"randomize", rom, "--seed", seed};
        one.insert(one.end(), options.begin(), options.end());
        const TRun run = Run(one);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Documents and messages are joined with nothing between them, so the single run below may
        // add no separator, heading or summary.
        out += run.out;
        err += run.err;
    }
    // Only the first seed is given; the other three have to follow from the count.
    std::vector<std::string> four = {"randomize", rom, "--seed", "18446744073709551614",
                                     "--count",   "4", "-o",     PathOf("four.json")};
    four.insert(four.end(), options.begin(), options.end());
    const TRun run = Run(four);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, err);
    const std::vector<std::uint8_t> written = Bytes(PathOf("four.json"));
    EXPECT_EQ(std::string(written.begin(), written.end()), out);
}

// One row of the refusal table. The name is more than a label: the test compares it to decide how
// to spoil the ROM or the arguments, so renaming a row without changing the test drops its
// preparation.
struct TRefusal {
    const char* name;
    std::vector<std::string> options; // after "randomize ROM"
    int exitCode;
    const char* message; // a part of standard error
};

// GoogleTest finds this through the type's namespace and shows a failing row by its name, not as
// raw bytes.
void PrintTo(const TRefusal& row, std::ostream* out) {
    *out << row.name;
}

class RandomizeRefusalTest : public CliTest, public ::testing::WithParamInterface<TRefusal> {};

// Nothing is printed and no file made, -o or not.
TEST_P(RandomizeRefusalTest, ExitsWithItsCodeAndWritesNothing) {
    const TRefusal& row = GetParam();
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    if (std::string(row.name) == "EvolutionDataTheReaderRefuses")
        fixtures::PointEvolutions(rom, TGameVersion::Red, *FindSpecies("Snorlax"), 0x1234);
    // With these three evolution records replaced, the three-stage rule finds only two lines, one
    // short of the three starters it has to fill.
    if (std::string(row.name) == "TooFewLines")
        for (const char* species : {"Wartortle", "Dragonair", "Kadabra"})
            fixtures::PutEvolutionRecord(rom, TGameVersion::Red, *FindSpecies(species), {0x00});
    // This byte lies in the title field of the Game Boy cartridge header.
    if (std::string(row.name) == "NotAGame")
        rom[0x13C] = 'Q';
    // Written for every row, even those that name another ROM below, so a sound file beside it
    // does not change the refusal.
    const std::string path = Put("game.gb", rom);
    std::vector<std::string> args = {"randomize", path};
    if (std::string(row.name) == "RomFromStandardInput")
        args[1] = "-";
    if (std::string(row.name) == "NoSuchRom")
        args[1] = PathOf("missing.gb");
    args.insert(args.end(), row.options.begin(), row.options.end());
    // Every row asks for an output file, so one created before the refusal would show up in the
    // listing afterwards.
    args.insert(args.end(), {"-o", PathOf("draw.json")});
    // Taken after the ROM is in place, so only what the run itself makes can differ.
    const std::vector<std::string> before = Files();

    const TRun run = Run(args);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_NE(Text(run.err).find(row.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), before);
}

// Exit code 2 goes with options out of range and with a ROM that is recognised but cannot be
// randomized; 1 goes with a ROM that is missing or is not one of the games. The numeric rows sit
// just outside the accepted ranges: 2^64 for the seed, -51 and 101 for the levels, 0 and 10001 for
// the count. The names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cli, RandomizeRefusalTest,
    ::testing::Values(
        TRefusal{"NegativeSeed",
                 {"--seed", "-1"},
                 2,
                 "--seed: must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        TRefusal{"SeedPast64Bits", {"--seed", "18446744073709551616"}, 2, "--seed: must be"},
        TRefusal{"HexadecimalSeed", {"--seed", "0x10"}, 2, "--seed: must be"},
        TRefusal{"UnknownRule",
                 {"--starters", "legendary"},
                 2,
                 "--starters: must be one of three-stage|basic|any, not \"legendary\""},
        TRefusal{"ChangeAbove100",
                 {"--rival-levels", "101"},
                 2,
                 "--rival-levels: must be a whole number from -50 to 100, not \"101\""},
        TRefusal{"ChangeBelowMinus50", {"--rival-levels", "-51"}, 2, "--rival-levels: must be"},
        TRefusal{"ChangeNotWhole", {"--rival-levels", "1.5"}, 2, "--rival-levels: must be"},
        TRefusal{"NoDraws",
                 {"--count", "0"},
                 2,
                 "--count: must be a whole number from 1 to 10000, not \"0\""},
        TRefusal{"TooManyDraws", {"--count", "10001"}, 2, "--count: must be"},
        TRefusal{"TooFewLines", {"--seed", "1"}, 2, "Cannot randomize \"" /* the path */},
        TRefusal{"EvolutionDataTheReaderRefuses",
                 {},
                 2,
                 ": The evolution data of Snorlax points outside bank 0x0E (0x1234)\n"},
        TRefusal{"RomFromStandardInput", {}, 2, "The ROM cannot come from the standard input"},
        TRefusal{"NoSuchRom", {}, 1, "missing.gb"},
        TRefusal{"NotAGame", {}, 1, "is not a Pok\xC3\xA9mon Red, Blue or Yellow ROM"}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.name); });

// Spoils the ROM as the TooFewLines row does, but holds the tool to the full message, where that
// row looks only for its beginning.
TEST_F(RandomizeTest, TooFewLinesSaysWhichLinesAreLeft) {
    std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    for (const char* species : {"Wartortle", "Dragonair", "Kadabra"})
        fixtures::PutEvolutionRecord(rom, TGameVersion::Red, *FindSpecies(species), {0x00});
    const std::string path = Put("game.gb", rom);
    // No --starters is given, so the rule named in the message is the default one.
    const TRun run = Run({"randomize", path, "--seed", "9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(Text(run.err),
              "gauntry-cli: Cannot randomize \"" + path +
                  "\" with seed 9: The rule \"three-stage\" leaves species of only 2 lines in this "
                  "ROM (Bulbasaur's and Charmander's), and Pok\xC3\xA9mon Red needs "
                  "three starters of different lines\n");
}

// apply, from the file or from standard input, writes the drawn starters, every level of the
// rival's at its new value, his line followed at those levels, and every other member as it was.
TEST_F(RandomizeTest, ApplyGivesTheRivalHisLineAtTheNewLevels) {
    // The second pass uses the same file names as the first, so draw and apply also have to accept
    // an output file that already exists.
    for (const TGameVersion version : {TGameVersion::Red, TGameVersion::Yellow}) {
        const std::vector<std::uint8_t> original = fixtures::BuildRom(version);
        const std::string rom = Put("game.gb", original);
        // A plus sign before the number is accepted; the scaling below uses plain 30.
        const TRun draw = Run(
            {"randomize", rom, "--seed", "77", "--rival-levels", "+30", "-o", PathOf("draw.json")});
        ASSERT_EQ(draw.exitCode, 0) << draw.err;
        const TRun fromFile = Run({"apply", rom, PathOf("draw.json"), "-o", PathOf("file.gb")});
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        // The second argument is the file fed to standard input, here the draw that was just
        // applied by name.
        const TRun piped =
            RunWithInput({"apply", rom, "-", "-o", PathOf("piped.gb")}, PathOf("draw.json"));
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(Bytes(PathOf("piped.gb")), Bytes(PathOf("file.gb")));

        const TRomImage before(original);
        const TRomImage after(Bytes(PathOf("file.gb")));
        // Derived from the patched ROM, not the original: if the rival's line already follows the
        // new starters at the new levels, nothing is left to change.
        const TRivalFollow follow = DeriveRivalFollow(after, version);
        ASSERT_FALSE(follow.error);
        EXPECT_TRUE(ChangedSlots(follow).empty());
        int lineMembers = 0;
        for (const TRivalBattle& battle : RivalBattleTable(version)) {
            const TRivalParty was = ReadRivalParty(before, battle);
            const TRivalParty is = ReadRivalParty(after, battle);
            for (int k = 0; k < battle.size; ++k) {
                const auto at = static_cast<std::size_t>(k);
                // Scaled from the original level, so a change applied twice would show. This holds
                // for every member, the one of the starter's line included.
                EXPECT_EQ(is.members[at].level, ScaleLevel(was.members[at].level, 30));
                // Slots count from 1 and k from 0. The species in this slot may change with the
                // draw and is covered by the follow check above; the others must stay.
                if (k + 1 == StarterLineSlot(battle.location)) {
                    ++lineMembers;
                } else {
                    EXPECT_EQ(is.members[at].species, was.members[at].species);
                }
            }
        }
        // Makes sure the loop really met the members it exempts, and no more of them than
        // expected.
        EXPECT_EQ(lineMembers, IsYellow(version) ? 15 : 21);
        if (!IsYellow(version)) {
            // The starters are compared as a whole, so a single one may stay the same; with seed
            // 77 at least one has to differ.
            EXPECT_NE(ReadStarterSites(after, version).starters,
                      ReadStarterSites(before, version).starters);
        }
    }
}

TEST_F(RandomizeTest, ApplyReadsTheEditsFromStandardInputAndNamesItInMessages) {
    const std::string rom = PutRom(TGameVersion::Red);
    const std::string bad = PutText("bad.json", "{\"starters\": 3}");
    // There is no -o here, so the ROM's own file is what must be found unchanged afterwards.
    const TRun run = RunWithInput({"apply", rom, "-"}, bad);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(Text(run.err),
              "gauntry-cli: Invalid edits in the standard input: starters: must be a "
              "list of 3 species names (null leaves one as it is), not 3\n");
    EXPECT_EQ(Bytes(rom), fixtures::BuildRom(TGameVersion::Red));
    // CR LF line ends and all, the text is taken as it is.
    const std::string crlf =
        PutText("crlf.json", "{\r\n  \"starterLevel\": 42,\r\n  \"lab\": false\r\n}\r\n");
    const TRun applied = RunWithInput({"apply", rom, "-", "--dry-run"}, crlf);
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    // 42 is 0x2A. One line means one changed byte: with these edits nothing but the starter level
    // differs.
    EXPECT_EQ(applied.out, "0x01D203: 0x05 -> 0x2A\n");
    // No further than a file would be read.
    const std::string huge = PutText("huge.json", "");
    // One byte past the limit is the smallest size that must be refused. Growing an empty file
    // saves building that much text.
    std::filesystem::resize_file(huge, RomReadLimit.bytes + 1);
    const TRun tooLarge = RunWithInput({"apply", rom, "-"}, huge);
    // Input that is too large counts as unreadable, with code 1, unlike the readable but invalid
    // edits above, with code 2.
    EXPECT_EQ(tooLarge.exitCode, 1);
    EXPECT_EQ(Text(tooLarge.err),
              "gauntry-cli: Cannot read the edits from the standard input: it is larger than any "
              "edits file this tool reads (at most 8 MiB)\n");
    EXPECT_EQ(Bytes(rom), fixtures::BuildRom(TGameVersion::Red));
    // The ROM itself never comes from there.
    const TRun romFromInput = RunWithInput({"apply", "-", crlf}, rom);
    EXPECT_EQ(romFromInput.exitCode, 2);
    EXPECT_EQ(Text(romFromInput.err),
              "gauntry-cli: The ROM cannot come from the standard input: give "
              "its file (./- for a file named -)\n");
}

} // namespace
} // namespace gauntry::clitest
