// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input of every kind handed to the real gauntry-cli binary: odd ROM files and paths for
// show, export and apply, broken or hostile edits, and outputs that cannot be written. Each
// row must end with the exit code the tool promises and a message that names the file and
// says why, or with the right result; and the user's folder must hold afterwards exactly
// what it held before, but for the one file a successful apply writes.

#include "CliProcess.h"
#include "FolderState.h"

#include "fixtures/RomFixture.h"
#include "model/Species.h"
#include "model/StarterLab.h"
#include "model/StarterSites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

const std::string NotAGame = "it is not a Pok\xC3\xA9mon Red, Blue or Yellow ROM";
const std::string NoSuchFile = "No such file or directory";
const std::string IsAFolder = "it is a folder, not a file";
const std::string ReadOnly = "the file is read-only";
const std::string NotJson = "the text is not valid JSON";
const std::string NoSpecies = "is not a species name";

// The edits of every row that needs valid ones: Pikachu in PokéBall 1.
const std::string PikachuEdits = R"({"starters": ["Pikachu", null, null]})";

// What one run must do.
struct TCliCase {
    std::vector<std::string> args;
    int exitCode = 0;
    std::string named;                // the file a failure's message names
    std::vector<std::string> reasons; // words a failure's message must hold
    std::vector<std::string> changes; // entries of the folder that a success may change
    std::function<void(const fs::path& folder, const TCliResult&)> check; // more, where needed
};

struct TCliRow {
    std::string name;
    // Puts the row's files into the folder and says how to run the tool on them.
    std::function<TCliCase(const fs::path& folder)> make;
};

std::string Put(const fs::path& path, const TBytes& bytes) {
    fixtures::WriteFile(path, bytes);
    return path.u8string();
}

std::string PutText(const fs::path& path, const std::string& text) {
    return Put(path, TBytes(text.begin(), text.end()));
}

std::string PutRed(const fs::path& path) {
    return Put(path, fixtures::BuildRom(TGameVersion::Red));
}

std::string Sparse(const fs::path& path, std::uint64_t size) {
    fixtures::WriteFile(path, {});
    fs::resize_file(path, size); // ftruncate: no block is written
    return path.u8string();
}

// A Red ROM that apply has given Pikachu in PokéBall 1 (and Oak's lab with it), and nothing
// else.
void RequirePikachuInBall1(const fs::path& rom) {
    TBytes original = fixtures::BuildRom(TGameVersion::Red);
    const TBytes saved = fixtures::ReadFile(rom);
    // A row may have grown the ROM with zeros, as far as a cartridge goes.
    if (saved.size() == RomReadLimit.bytes)
        original.resize(saved.size(), 0);
    ASSERT_EQ(saved.size(), original.size());
    const auto& sites = RedStarterSites[0];
    const auto lab = LabWritableSites(TGameVersion::Red);
    for (const std::size_t at : fixtures::Differences(original, saved))
        EXPECT_TRUE(std::any_of(sites.begin(), sites.end(),
                                [at](const TSite& site) {
                                    return site.offset == static_cast<std::int32_t>(at);
                                }) ||
                    std::binary_search(lab.begin(), lab.end(), static_cast<std::int32_t>(at)))
            << "apply changed 0x" << std::hex << at;
    EXPECT_EQ(ReadStarterSites(TRomImage(saved), TGameVersion::Red).starters[0],
              *FindSpecies("Pikachu"));
}

// ---- odd ROM files and paths, for each command ---------------------------------------------

enum TCommand { Show, Export, Apply };
const char* const CommandNames[] = {"Show", "Export", "Apply"};

struct TRomInput {
    const char* name;
    std::function<std::string(const fs::path& folder)> make; // the ROM path given to the tool
    int exitCodes[3];                                        // show, export, apply
    std::vector<std::string> reasons;                        // of a failure
    const char* written = nullptr; // the entry apply writes when it succeeds
};

const TRomInput RomInputs[] = {
    {"EmptyFile", [](const fs::path& f) { return Put(f / "empty.gb", {}); }, {1, 1, 1}, {NotAGame}},
    {"File316BytesShortOfTheVersionByte",
     [](const fs::path& f) { return Put(f / "short.gb", fixtures::ShortRom(316, 0x52)); },
     {1, 1, 1},
     {NotAGame}},
    // The version byte says Red, but no site is there: read as nothing, never written.
    {"File317BytesEndingInRedsVersionByte",
     [](const fs::path& f) { return Put(f / "short.gb", fixtures::ShortRom(317, 0x52)); },
     {0, 0, 3},
     {"does not have the layout of the English Pok\xC3\xA9mon Red", "--force"}},
    // Refused from its size before any read: no file is read past the largest cartridge.
    {"SparseFileOneByteOverTheLimit",
     [](const fs::path& f) { return Sparse(f / "huge.gb", RomReadLimit.bytes + 1); },
     {1, 1, 1},
     {"it is 8.0 MiB (8388609 bytes), larger than any Game Boy ROM (at most 8 MiB)"}},
    // A ROM as large as the largest cartridge is a ROM.
    {"RomAsLargeAsTheLimit",
     [](const fs::path& f) {
         const std::string rom = PutRed(f / "large.gb");
         fs::resize_file(rom, RomReadLimit.bytes);
         return rom;
     },
     {0, 0, 0},
     {},
     "large.gb"},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "game.gb");
         return (f / "game.gb").u8string();
     },
     {1, 1, 1},
     {IsAFolder}},
    {"MissingPath",
     [](const fs::path& f) { return (f / "missing.gb").u8string(); },
     {1, 1, 1},
     {NoSuchFile}},
    {"LinkToAMissingFile",
     [](const fs::path& f) {
         fs::create_symlink("missing.gb", f / "link.gb");
         return (f / "link.gb").u8string();
     },
     {1, 1, 1},
     {NoSuchFile}},
    {"NameWithSpacesAndAccents",
     [](const fs::path& f) {
         return PutRed(f / fs::u8path("Pok\xC3\xA9mon R\xC3\xB6m (copy).gb"));
     },
     {0, 0, 0},
     {},
     "Pok\xC3\xA9mon R\xC3\xB6m (copy).gb"},
    // The link stays a link; the file it names takes the edits.
    {"LinkToARom",
     [](const fs::path& f) {
         fs::create_directory(f / "real");
         PutRed(f / "real" / "game.gb");
         fs::create_symlink("real/game.gb", f / "link.gb");
         return (f / "link.gb").u8string();
     },
     {0, 0, 0},
     {},
     "real/game.gb"},
    // Tests run as root, whom file permissions do not stop: the write bits alone must.
    {"ReadOnlyRom",
     [](const fs::path& f) {
         const std::string rom = PutRed(f / "game.gb");
         fs::permissions(rom, fs::perms(0444));
         return rom;
     },
     {0, 0, 1},
     {ReadOnly}},
};

std::vector<TCliRow> RomRows() {
    std::vector<TCliRow> rows;
    for (const TRomInput& input : RomInputs)
        for (const TCommand command : {Show, Export, Apply})
            rows.push_back(
                {std::string(input.name) + "_" + CommandNames[command],
                 [&input, command](const fs::path& folder) {
                     TCliCase c;
                     const std::string rom = input.make(folder);
                     if (command == Show)
                         c.args = {"show", rom};
                     else if (command == Export)
                         c.args = {"export", rom};
                     else
                         c.args = {"apply", rom, PutText(folder / "edits.json", PikachuEdits)};
                     c.exitCode = input.exitCodes[command];
                     c.named = rom;
                     c.reasons = input.reasons;
                     if (command == Apply && input.written) {
                         c.changes = {input.written};
                         const std::string written = input.written;
                         c.check = [written](const fs::path& f, const TCliResult& run) {
                             EXPECT_NE(run.err.find("Saved"), std::string::npos);
                             RequirePikachuInBall1(f / fs::u8path(written));
                         };
                     } else if (c.exitCode == 0) {
                         c.check = [command](const fs::path&, const TCliResult& run) {
                             EXPECT_NE(run.out.find(command == Show
                                                        ? "Game: Pok\xC3\xA9mon Red"
                                                        : "\"game\": \"Pok\xC3\xA9mon Red\""),
                                       std::string::npos)
                                 << run.out;
                         };
                     }
                     return c;
                 }});
    return rows;
}

// ---- broken and hostile edits ---------------------------------------------------------------

struct TEditsInput {
    const char* name;
    std::string text;
    std::vector<std::string> reasons; // key and reason; none for edits that are to be applied
};

const TEditsInput EditsInputs[] = {
    {"EmptyEditsFile", "", {NotJson}},
    {"TruncatedDocument", R"({"starters": ["Pikachu", "Squ)", {NotJson}},
    {"TruncatedAfterAComma", R"({"starters": ["Pikachu", null, null],)", {NotJson}},
    {"DocumentIsAList", R"([{"starters": ["Pikachu", null, null]}])", {"must be one JSON object"}},
    {"StartersIsText", R"({"starters": "Pikachu"})", {"starters: must be a list of 3"}},
    {"StartersHasFour", R"({"starters": [null, null, null, null]})", {"not a list of 4"}},
    {"LevelIsText",
     R"({"firstRivalBattle": [{"level": "5"}, {}, {}]})",
     {"firstRivalBattle[0].level: must be a whole number from 0 to 255, not \"5\""}},
    {"LevelIsAFraction",
     R"({"firstRivalBattle": [{"level": 5.5}, {}, {}]})",
     {"firstRivalBattle[0].level", "not 5.5"}},
    {"LevelIsNegative",
     R"({"firstRivalBattle": [{"level": -1}, {}, {}]})",
     {"firstRivalBattle[0].level", "not -1"}},
    {"LevelIs256",
     R"({"firstRivalBattle": [{"level": 256}, {}, {}]})",
     {"firstRivalBattle[0].level", "not 256"}},
    {"LevelIsTrue",
     R"({"firstRivalBattle": [{"level": true}, {}, {}]})",
     {"firstRivalBattle[0].level", "not true"}},
    {"SpeciesIsANumber",
     R"({"starters": [25, null, null]})",
     {"starters[0]: must be a species name or null, not 25"}},
    {"CaseIsText",
     R"({"rivalBattles": [{"location": "Cerulean City", "case": "2"}]})",
     {"rivalBattles[0].case: must be 1, 2 or 3"}},
    {"FormatIsText", R"({"format": "1"})", {"format: must be 1"}},
    {"YellowKeyOnRed",
     R"({"yellowOpening": {"following": "Pikachu"}})",
     {"yellowOpening: belongs to Pok\xC3\xA9mon Yellow"}},
    {"DuplicateTopLevelKey",
     R"({"starters": [null, null, null], "starters": ["Mew", null, null]})",
     {"starters: is given twice"}},
    {"DuplicateKeyInAPartyMember",
     R"({"rivalBattles": [{"location": 0, "case": 1, "party": [{"species": "Pidgey", "species": "Mew"}, {}]}]})",
     {"rivalBattles[0].party[0].species: is given twice"}},
    {"ExponentBeyondDouble",
     R"({"firstRivalBattle": [{"level": 1e400}, {}, {}]})",
     {NotJson, "1e400"}},
    {"IntegerBeyond64Bits",
     R"({"firstRivalBattle": [{"level": 99999999999999999999}, {}, {}]})",
     {"firstRivalBattle[0].level: must be a whole number from 0 to 255"}},
    {"LocationBeyond64Bits",
     R"({"rivalBattles": [{"location": 99999999999999999999, "case": 1}]})",
     {"rivalBattles[0].location: must be a location's name or its index 0 to 6"}},
    {"CaseOf2To64",
     R"({"rivalBattles": [{"location": 1, "case": 18446744073709551616}]})",
     {"rivalBattles[0].case: must be 1, 2 or 3"}},
    {"FormatOf2To64PlusOne", R"({"format": 18446744073709551617})", {"format: must be 1"}},
    // Names that look like a species but are other text.
    {"SpeciesWithACombiningMark",
     "{\"starters\": [\"Pika\xCC\x81"
     "chu\", null, null]}",
     {"starters[0]", NoSpecies}},
    {"SpeciesWithAnEscapedNul",
     R"({"starters": ["Pikachu\u0000", null, null]})",
     {"starters[0]: \"Pikachu\\u0000\" is not a species name"}},
    {"SpeciesWithARightToLeftMark",
     R"({"starters": ["\u200fPikachu", null, null]})",
     {"starters[0]", NoSpecies}},
    {"SpeciesWithARawRightToLeftOverride",
     "{\"starters\": [\"\xE2\x80\xAEuhcakiP\", null, null]}",
     {"starters[0]", NoSpecies}},
    {"SpeciesInFullwidthLetters",
     "{\"starters\": [\"\xEF\xBC\xB0\xEF\xBD\x89\xEF\xBD\x8B\xEF\xBD\x81\xEF\xBD\x83\xEF\xBD\x88"
     "\xEF\xBD\x95\", null, null]}",
     {"starters[0]", NoSpecies}},
    {"SpeciesWithATurkishCapitalI",
     "{\"starters\": [\"P\xC4\xB0KACHU\", null, null]}",
     {"starters[0]", NoSpecies}},
    {"SpeciesWithAnOverlongUtf8Sequence",
     "{\"starters\": [\"Pik\xC1\xA1"
     "chu\", null, null]}",
     {NotJson}},
    {"SpeciesWithInvalidUtf8", "{\"starters\": [\"Pikachu\xFF\", null, null]}", {NotJson}},
    {"SpeciesWithALoneSurrogate", R"({"starters": ["\ud800Pikachu", null, null]})", {NotJson}},
    {"SpeciesOfOneMegabyte",
     "{\"starters\": [\"" + std::string(1 << 20, 'A') + "\", null, null]}",
     {"starters[0]", NoSpecies}},
    {"KeyWithAnEscapeCharacter", R"({"sta\u001brters": 1})", {"is not a key of the edits"}},
    {"KeyWithAC1Control", R"({"sta\u009brters": 1})", {"\"sta\\u009Brters\": is not a key"}},
    {"SpeciesWithAC1Control",
     R"({"starters": ["\u009b31mRed", null, null]})",
     {"starters[0]", NoSpecies}},
    {"SpeciesWithADelete",
     R"({"starters": ["Pika\u007fchu", null, null]})",
     {"starters[0]", NoSpecies}},
    {"DeeplyNestedLists",
     std::string(100000, '[') + std::string(100000, ']'),
     {"must be one JSON object"}},
    {"NulBytesOnly", std::string(64, '\0'), {NotJson}},
    // The catalogue's own names match without regard to case: a correct result.
    {"SpeciesInCapitals", R"({"starters": ["PIKACHU", null, null]})", {}},
};

std::vector<TCliRow> EditsRows() {
    std::vector<TCliRow> rows;
    for (const TEditsInput& input : EditsInputs)
        rows.push_back({input.name, [&input](const fs::path& folder) {
                            TCliCase c;
                            const std::string rom = PutRed(folder / "game.gb");
                            const std::string edits = PutText(folder / "edits.json", input.text);
                            c.args = {"apply", rom, edits};
                            c.reasons = input.reasons;
                            if (input.reasons.empty()) {
                                c.changes = {"game.gb"};
                                c.check = [](const fs::path& f, const TCliResult&) {
                                    RequirePikachuInBall1(f / "game.gb");
                                };
                            } else {
                                c.exitCode = 2;
                                c.named = edits;
                                c.reasons.insert(c.reasons.begin(), "Invalid edits in");
                            }
                            return c;
                        }});
    return rows;
}

// ---- files that cannot be read or written ---------------------------------------------------

std::vector<TCliRow> FileRows() {
    return {
        {"EditsFileIsAFolder",
         [](const fs::path& f) {
             fs::create_directory(f / "edits.json");
             return TCliCase{{"apply", PutRed(f / "game.gb"), (f / "edits.json").u8string()},
                             1,
                             (f / "edits.json").u8string(),
                             {IsAFolder},
                             {},
                             {}};
         }},
        {"EditsFileMissing",
         [](const fs::path& f) {
             return TCliCase{{"apply", PutRed(f / "game.gb"), (f / "edits.json").u8string()},
                             1,
                             (f / "edits.json").u8string(),
                             {NoSuchFile},
                             {},
                             {}};
         }},
        {"EditsFileOverTheLimit",
         [](const fs::path& f) {
             const std::string edits = Sparse(f / "edits.json", RomReadLimit.bytes + 1);
             return TCliCase{{"apply", PutRed(f / "game.gb"), edits},
                             1,
                             edits,
                             {"larger than any edits file this tool reads (at most 8 MiB)"},
                             {},
                             {}};
         }},
        {"OutputIntoAMissingFolder",
         [](const fs::path& f) {
             const std::string out = (f / "missing" / "out.gb").u8string();
             return TCliCase{{"apply", PutRed(f / "game.gb"),
                              PutText(f / "edits.json", PikachuEdits), "-o", out},
                             1,
                             out,
                             {"cannot create a temporary file", NoSuchFile},
                             {},
                             {}};
         }},
        {"OutputOverAReadOnlyFile",
         [](const fs::path& f) {
             const std::string out = Put(f / "out.gb", {1, 2, 3});
             fs::permissions(out, fs::perms(0444));
             return TCliCase{{"apply", PutRed(f / "game.gb"),
                              PutText(f / "edits.json", PikachuEdits), "-o", out},
                             1,
                             out,
                             {ReadOnly},
                             {},
                             {}};
         }},
        {"IpsPatchNamesAFolder",
         [](const fs::path& f) {
             fs::create_directory(f / "patch.ips");
             const std::string ips = (f / "patch.ips").u8string();
             return TCliCase{{"apply", PutRed(f / "game.gb"),
                              PutText(f / "edits.json", PikachuEdits), "--ips", ips},
                             1,
                             ips,
                             {IsAFolder},
                             {},
                             {}};
         }},
        // Two outputs as a set: the patch that could be written is not left behind alone.
        {"PatchWritableButOutputNot",
         [](const fs::path& f) {
             const std::string out = (f / "missing" / "out.gb").u8string();
             return TCliCase{{"apply", PutRed(f / "game.gb"),
                              PutText(f / "edits.json", PikachuEdits), "-o", out, "--bps",
                              (f / "patch.bps").u8string()},
                             1,
                             out,
                             {NoSuchFile},
                             {},
                             {}};
         }},
        {"ExportIntoAMissingFolder",
         [](const fs::path& f) {
             const std::string out = (f / "missing" / "red.json").u8string();
             return TCliCase{
                 {"export", PutRed(f / "game.gb"), "-o", out}, 1, out, {NoSuchFile}, {}, {}};
         }},
    };
}

std::vector<TCliRow> AllRows() {
    std::vector<TCliRow> rows = RomRows();
    for (auto more : {EditsRows(), FileRows()})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// ctest lists a row by its name.
void PrintTo(const TCliRow& row, std::ostream* out) {
    *out << row.name;
}

class CliBadInputTest : public testing::TestWithParam<TCliRow> {};

TEST_P(CliBadInputTest, AnswersClearlyAndWritesNothingItShouldNot) {
    fixtures::TTempDir folder;
    fixtures::TTempDir scratch;
    const TCliCase c = GetParam().make(folder.Path());
    TFolderState before = Capture(folder.Path());

    const TCliResult run = RunCli(c.args, scratch.Path());

    TFolderState after = Capture(folder.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Whatever the file held, nothing from it reaches the terminal raw.
    EXPECT_TRUE(IsCleanText(run.err)) << run.err;
    if (c.exitCode != 0) {
        EXPECT_EQ(run.err.rfind("gauntry-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\"" + c.named + "\""), std::string::npos)
            << "the message does not name " << c.named << ": " << run.err;
        for (const std::string& reason : c.reasons)
            EXPECT_NE(run.err.find(reason), std::string::npos)
                << "the message does not say \"" << reason << "\": " << run.err;
        EXPECT_EQ(run.out, "");
    }
    for (const std::string& name : c.changes) {
        EXPECT_NE(before[name], after[name]) << name << " was not written";
        before.erase(name);
        after.erase(name);
    }
    EXPECT_EQ(DescribeChanges(before, after), "");
    EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});
    if (c.check)
        c.check(folder.Path(), run);
}

INSTANTIATE_TEST_SUITE_P(Rows, CliBadInputTest, testing::ValuesIn(AllRows()),
                         [](const auto& info) { return info.param.name; });

// ---- the ROM changes between apply's reading it and its writing it back ---------------------

struct TMeddleRow {
    const char* name;
    void (*meddle)(const fs::path& rom);
    int exitCode;
    std::vector<std::string> reasons;
};

const TMeddleRow MeddleRows[] = {
    // Another program's change, or its removal of the file, is never undone: nothing is
    // written, and the message says why.
    {"RomChangedInPlace",
     [](const fs::path& rom) {
         std::vector<std::uint8_t> bytes = fixtures::ReadFile(rom);
         bytes[0x70000] ^= 0xFF;
         fixtures::WriteFile(rom, bytes);
     },
     1,
     {"changed on disk while it was being edited; nothing was written"}},
    {"RomDeleted",
     [](const fs::path& rom) { fs::remove(rom); },
     1,
     {"removed or renamed while it was being edited"}},
    {"RomMadeReadOnly",
     [](const fs::path& rom) { fs::permissions(rom, fs::perms(0444)); },
     1,
     {ReadOnly}},
    {"RomReplacedByAFolder",
     [](const fs::path& rom) {
         fs::remove(rom);
         fs::create_directory(rom);
     },
     1,
     {IsAFolder}},
};

// ctest lists a row by its name.
void PrintTo(const TMeddleRow& row, std::ostream* out) {
    *out << row.name;
}

class CliRomChangesWhileApplyingTest : public testing::TestWithParam<TMeddleRow> {};

// The tool runs under ptrace and is held where it is about to open the edits: it opens them
// only once it has read the whole ROM, so the ROM changes between its reading and its writing.
TEST_P(CliRomChangesWhileApplyingTest, WritesTheEditsOrLeavesWhatIsThere) {
    const TMeddleRow& row = GetParam();
    fixtures::TTempDir folder;
    fixtures::TTempDir inputs;
    fixtures::TTempDir scratch;
    const fs::path rom = folder / "game.gb";
    PutRed(rom);
    const std::string edits = PutText(inputs / "edits.json", PikachuEdits);

    TFolderState before;
    TCliResult run;
    std::string why;
    if (!RunCliHeldAtOpen(
            {"apply", rom.u8string(), edits}, scratch.Path(), edits,
            [&] {
                row.meddle(rom);
                before = Capture(folder.Path());
            },
            run, why))
        GTEST_SKIP() << why;

    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    EXPECT_TRUE(IsCleanText(run.err)) << run.err;
    if (row.exitCode == 0) {
        RequirePikachuInBall1(rom);
    } else {
        EXPECT_NE(run.err.find("\"" + rom.u8string() + "\""), std::string::npos) << run.err;
        for (const std::string& reason : row.reasons)
            EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_EQ(DescribeChanges(before, Capture(folder.Path())), "");
    }
    EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, CliRomChangesWhileApplyingTest, testing::ValuesIn(MeddleRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
