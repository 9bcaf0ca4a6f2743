// SPDX-License-Identifier: GPL-3.0-or-later
// Every class of error with its exit code: 1 for a file that cannot be read or written, 2 for
// bad usage or invalid edits (naming the key and why). After each one the ROM and the edits
// are as they were and no file has been created.

#include "CliTest.h"

#include <filesystem>

namespace gauntry::clitest {
namespace {

// Runs the tool once for each row of a table of bad inputs and checks both how it fails and what
// it leaves behind. A row picks a ROM image, an optional edits text and arguments with
// placeholders. One test body writes the inputs, lists the folder, fills in the real paths and
// runs the tool, then compares exit code, standard error, inputs and listing. Three tables feed
// that body: file errors, wrong command lines and refused edits. A separate test covers standard
// output that cannot be written.
enum class TRomKind { Red, Yellow, NotAGame };

struct TErrorCase {
    // Becomes the last part of the test's name, so within one table it must be unique and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    TRomKind rom;
    const char* edits; // written to {edits}; nullptr writes no file
    // May hold {rom}, {edits}, {out}, {ips}, {bps} or {dir}, since the real paths are known only
    // once the test's folder exists. "{dir}/missing.gb" becomes a path in that folder at which no
    // file was written.
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> said; // each must appear on standard error
};

// Test names already say which row failed; print no byte dump of the row.
void PrintTo(const TErrorCase& row, std::ostream* out) {
    *out << row.name;
}

// GoogleTest builds a new fixture for each row, so the fixed names game.gb and edits.json never
// meet the files of another row.
class ErrorTest : public CliTest, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(ErrorTest, FailsWithItsCodeAndChangesNothing) {
    const TErrorCase& c = GetParam();
    // Kept in memory as well as written to disk, because the ROM is compared with it byte for byte
    // after the run.
    const std::vector<std::uint8_t> original =
        c.rom == TRomKind::NotAGame
            ? fixtures::ShortRom(4096, 'r')
            : fixtures::BuildRom(c.rom == TRomKind::Red ? TGameVersion::Red : TGameVersion::Yellow);
    const std::string rom = Put("game.gb", original);
    if (c.edits)
        PutText("edits.json", c.edits);
    // Taken after the inputs are written and before the tool runs, so any name that appears later
    // came from the run. The captured output goes to the other folder and does not show up here.
    const auto before = Files();

    std::vector<std::string> args;
    for (std::string arg : c.args) {
        const std::pair<const char*, std::string> names[] = {
            {"{rom}", rom},
            {"{edits}", PathOf("edits.json")},
            {"{out}", PathOf("out.gb")},
            {"{ips}", PathOf("out.ips")},
            {"{bps}", PathOf("out.bps")},
            {"{dir}", files_.Path().u8string()},
        };
        // Replaces the first occurrence of each placeholder and keeps the text around it:
        // "{rom}/pictures" becomes the path of game.gb followed by "/pictures". An argument
        // without placeholders, such as "--ips", passes unchanged.
        for (const auto& [name, value] : names)
            if (const auto at = arg.find(name); at != std::string::npos)
                arg.replace(at, std::string(name).size(), value);
        args.push_back(arg);
    }

    const TRun run = Run(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Plain substrings, looked for in no particular order. An empty list, as in NoCommand, leaves
    // the wording of the error unchecked.
    for (const std::string& words : c.said)
        EXPECT_NE(run.err.find(words), std::string::npos)
            << "missing \"" << words << "\" in: " << run.err;
    EXPECT_EQ(Bytes(rom), original);
    // A null pointer must not reach the comparison, which would read it as a C string.
    if (c.edits) {
        EXPECT_EQ(ReadText(PathOf("edits.json")), c.edits);
    }
    // Compares names only, which is why the contents of the ROM and the edits are checked
    // separately above. An output written before a later step failed would show up here as an
    // extra name.
    EXPECT_EQ(Files(), before);
}

// Asks for both an edited ROM and a patch, so that a tool which wrote either one before it had
// checked the edits would be caught by the folder listing.
const std::vector<std::string> ApplyArgs = {"apply", "{rom}", "{edits}", "-o",
                                            "{out}", "--ips", "{ips}"};

// Builds a row whose command line is in order and whose only error lies in the edits, which is why
// the exit code is fixed at 2.
TErrorCase Edits(const char* name, TRomKind rom, const char* edits, std::vector<std::string> said) {
    return {name, rom, edits, ApplyArgs, 2, std::move(said)};
}

// Rows in which a path or the file behind it is at fault, so each expects 1.
// PatchFailsAfterAGoodOutput names a usable path for the edited ROM and a patch path in a folder
// that does not exist; since the listing must not change, out.gb may not be left behind when the
// patch fails. PicturesIntoAFile and PicturesBelowAFile use the ROM itself where a folder is
// needed, and its bytes must survive.
INSTANTIATE_TEST_SUITE_P(
    Files, ErrorTest,
    ::testing::Values(
        TErrorCase{"MissingRom",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{dir}/missing.gb", "{edits}", "-o", "{out}"},
                   1,
                   {"missing.gb", "No such file"}},
        TErrorCase{"RomIsAFolder", TRomKind::Red, nullptr, {"show", "{dir}"}, 1, {"folder"}},
        TErrorCase{"RomOfNoKnownGame",
                   TRomKind::NotAGame,
                   "{}",
                   {"apply", "{rom}", "{edits}"},
                   1,
                   {"game.gb", "not a Pok\xC3\xA9mon Red, Blue or Yellow ROM"}},
        TErrorCase{"MissingEdits",
                   TRomKind::Red,
                   nullptr,
                   {"apply", "{rom}", "{dir}/none.json"},
                   1,
                   {"none.json", "No such file"}},
        TErrorCase{"OutputInAMissingFolder",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "-o", "{dir}/no/out.gb"},
                   1,
                   {"no/out.gb"}},
        TErrorCase{"PatchFailsAfterAGoodOutput",
                   TRomKind::Red,
                   R"js({"starters": ["Mew", null, null]})js",
                   {"apply", "{rom}", "{edits}", "-o", "{out}", "--bps", "{dir}/no/out.bps"},
                   1,
                   {"no/out.bps"}},
        TErrorCase{"PatchOntoAFolder",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "--ips", "{dir}"},
                   1,
                   {"folder"}},
        TErrorCase{"ExportIntoAMissingFolder",
                   TRomKind::Yellow,
                   nullptr,
                   {"export", "{rom}", "-o", "{dir}/no/values.json"},
                   1,
                   {"no/values.json"}},
        TErrorCase{"PicturesOfNoKnownGame",
                   TRomKind::NotAGame,
                   nullptr,
                   {"pictures", "{rom}", "{dir}/pictures"},
                   1,
                   {"game.gb", "not a Pok\xC3\xA9mon Red, Blue or Yellow ROM"}},
        TErrorCase{"PicturesIntoAFile",
                   TRomKind::Red,
                   nullptr,
                   {"pictures", "{rom}", "{rom}"},
                   1,
                   {"Cannot make the folder", "game.gb\": a file of that name is in the way"}},
        TErrorCase{"PicturesBelowAFile",
                   TRomKind::Yellow,
                   nullptr,
                   {"pictures", "{rom}", "{rom}/pictures"},
                   1,
                   {"Cannot make the folder", "game.gb/pictures"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows in which the command line itself is wrong, so each expects 2. Where a row supplies edits
// they are an empty object, which keeps the error to the arguments. The two rows about one file
// named twice need the refusal to come before any writing: in PatchOverTheRom, a patch written
// first would replace the ROM.
INSTANTIATE_TEST_SUITE_P(
    Usage, ErrorTest,
    ::testing::Values(
        TErrorCase{"NoCommand", TRomKind::Red, nullptr, {}, 2, {}},
        TErrorCase{"UnknownOption",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "--bogus"},
                   2,
                   {"--bogus"}},
        TErrorCase{"EditsLeftOut", TRomKind::Red, nullptr, {"apply", "{rom}"}, 2, {"EDITS"}},
        TErrorCase{
            "PicturesWithoutAFolder", TRomKind::Red, nullptr, {"pictures", "{rom}"}, 2, {"DIR"}},
        TErrorCase{"DryRunWithAnOutput",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "--dry-run", "-o", "{out}"},
                   2,
                   {"--dry-run"}},
        TErrorCase{"PatchOverTheRom",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "--ips", "{rom}"},
                   2,
                   {"--ips and ROM name the same file"}},
        TErrorCase{"BothPatchesInOneFile",
                   TRomKind::Red,
                   "{}",
                   {"apply", "{rom}", "{edits}", "--ips", "{ips}", "--bps", "{ips}"},
                   2,
                   {"--bps and --ips name the same file"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Edits, ErrorTest,
    ::testing::Values(
        Edits("NotJson", TRomKind::Red, R"js({"starters": [)js",
              {"edits.json", "not valid JSON", "line 1"}),
        Edits("NotAnObject", TRomKind::Red, "[]", {"one JSON object"}),
        Edits("KeyGivenTwice", TRomKind::Red,
              R"js({"rivalBattles": [{"location": 0, "case": 1}, {"location": 0, "case": 2,
                  "party": [{"level": 1}, {"level": 2, "level": 3}]}]})js",
              {"rivalBattles[1].party[1].level: is given twice"}),
        Edits("UnknownKey", TRomKind::Red, R"js({"starter": []})js",
              {"starter: is not a key of the edits"}),
        Edits("UnknownMemberKey", TRomKind::Red,
              R"js({"firstRivalBattle": [{}, {"lvl": 5}, {}]})js",
              {"firstRivalBattle[1].lvl: is not a key"}),
        Edits("StartersOnYellow", TRomKind::Yellow, R"js({"starters": [null, null, null]})js",
              {"starters: belongs to Pok\xC3\xA9mon Red and Blue"}),
        Edits("FirstRivalBattleOnYellow", TRomKind::Yellow, R"js({"firstRivalBattle": []})js",
              {"firstRivalBattle: belongs to Pok\xC3\xA9mon Red and Blue"}),
        Edits("YellowOpeningOnRed", TRomKind::Red, R"js({"yellowOpening": {}})js",
              {"yellowOpening: belongs to Pok\xC3\xA9mon Yellow"}),
        Edits("UnknownSpecies", TRomKind::Red, R"js({"starters": ["Pikachu", "Agumon", null]})js",
              {"starters[1]: \"Agumon\" is not a species name"}),
        Edits("SpeciesByNumber", TRomKind::Yellow, R"js({"yellowOpening": {"following": 25}})js",
              {"yellowOpening.following: must be a species name or null, not 25"}),
        Edits("LevelAbove255", TRomKind::Yellow,
              R"js({"yellowOpening": {"heroStarter": {"level": 256}}})js",
              {"yellowOpening.heroStarter.level: must be a whole number from 0 to 255, not 256"}),
        Edits("StarterLevelZero", TRomKind::Red, R"js({"starterLevel": 0})js",
              {"starterLevel: must be a whole number from 1 to 100, not 0"}),
        Edits("StarterLevelOnYellow", TRomKind::Yellow, R"js({"starterLevel": 5})js",
              {"starterLevel: belongs to Pok\xC3\xA9mon Red and Blue"}),
        Edits("RivalFollowsAsText", TRomKind::Red, R"js({"rivalFollowsStarters": "yes"})js",
              {"rivalFollowsStarters: must be true or false, not \"yes\""}),
        Edits("NegativeLevel", TRomKind::Red,
              R"js({"firstRivalBattle": [{"level": -1}, {}, {}]})js",
              {"firstRivalBattle[0].level: must be a whole number", "not -1"}),
        Edits("LevelAsText", TRomKind::Red, R"js({"firstRivalBattle": [{"level": "5"}, {}, {}]})js",
              {"firstRivalBattle[0].level: must be a whole number"}),
        Edits("LevelWithAFraction", TRomKind::Red,
              R"js({"firstRivalBattle": [{"level": 5.5}, {}, {}]})js",
              {"firstRivalBattle[0].level: must be a whole number"}),
        Edits("LocationPastTheTable", TRomKind::Red,
              R"js({"rivalBattles": [{"location": 7, "case": 1}]})js",
              {"rivalBattles[0].location: must be a location's name or its index 0 to 6, not 7"}),
        Edits("UnknownLocationName", TRomKind::Red,
              R"js({"rivalBattles": [{"location": "Viridian", "case": 1}]})js",
              {"rivalBattles[0].location: \"Viridian\" is not a battle location"}),
        Edits("LocationLeftOut", TRomKind::Red, R"js({"rivalBattles": [{"case": 1}]})js",
              {"rivalBattles[0]: needs a location"}),
        Edits("CaseOutOfRange", TRomKind::Red,
              R"js({"rivalBattles": [{"location": 1, "case": 4}]})js",
              {"rivalBattles[0].case: must be 1, 2 or 3, not 4"}),
        Edits("CaseLeftOut", TRomKind::Red, R"js({"rivalBattles": [{"location": 1}]})js",
              {"rivalBattles[0].case: is needed for Cerulean City"}),
        Edits("CaseWhereYellowHasNone", TRomKind::Yellow,
              R"js({"rivalBattles": [{"location": 2, "case": 1}]})js",
              {"rivalBattles[0].case: must be null: SS Anne has a single party"}),
        Edits(
            "PartyTooShort", TRomKind::Red,
            R"js({"rivalBattles": [{"location": "Cerulean City", "case": 1, "party": [{}, {}, {}]}]})js",
            {"rivalBattles[0].party: Cerulean City has 4 Pok\xC3\xA9mon", "not a list of 3"}),
        Edits(
            "SameBattleTwice", TRomKind::Red,
            R"js({"rivalBattles": [{"location": 5, "case": 2}, {"location": "route 22 (2)", "case": 2}]})js",
            {"rivalBattles[1]: names the same battle as rivalBattles[0]"}),
        Edits("StartersOfTwo", TRomKind::Red, R"js({"starters": ["Mew", "Eevee"]})js",
              {"starters: must be a list of 3", "not a list of 2"}),
        Edits("GameOfTheOtherFamily", TRomKind::Red, R"js({"game": "Pok\u00e9mon Yellow"})js",
              {"game: names Pok\xC3\xA9mon Yellow, but the ROM is Pok\xC3\xA9mon Red"}),
        Edits("UnknownGame", TRomKind::Yellow, R"js({"game": "Pokemon Green"})js",
              {"game: \"Pokemon Green\" is not"}),
        Edits("LaterFormat", TRomKind::Red, R"js({"format": 2})js", {"format: must be 1"}),
        Edits("ControlCharactersInAKeyAreEscaped", TRomKind::Red, "{\"a\\u001b[2J\": 1}",
              {"\"a\\u001b[2J\": is not a key"})),
    [](const auto& info) { return std::string(info.param.name); });

// Calls RunCli directly because Run has no way to ask for an unwritable standard output. The ROM
// is good and the export has no other reason to fail, so a tool that ignored failed writes would
// exit with 0 and lose its output unnoticed.
TEST_F(CliTest, StandardOutputThatCannotBeWrittenIsAFileError) {
    const std::string rom = PutRom(TGameVersion::Red);
    const TRun run = RunCli({"export", rom}, scratch_.Path(), true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
}

} // namespace
} // namespace gauntry::clitest
