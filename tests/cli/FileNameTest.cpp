// SPDX-License-Identifier: GPL-3.0-or-later
// File names as users give them: show, export and apply on names in Latin, Cyrillic and CJK
// script write what the snapshots hold, which is what the Linux tool writes for the same
// fixture and edits; standard output gets the very bytes -o writes; and two outputs whose
// names the folder takes for one file are refused.

#include "CliTest.h"
#include "fixtures/PatchAppliers.h"

#include <filesystem>

namespace gauntry::clitest {
namespace {

std::vector<std::uint8_t> SnapshotBytes(const std::string& name) {
    const std::string text = Snapshot(name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The edits behind red-edits.ips and red-edits.bps.
constexpr const char* RedEdits =
    R"js({"starters": ["Pikachu", "Eevee", "Mew"],
          "rivalBattles": [{"location": 2, "case": 2, "party": [{"species": "Mew", "level": 90}, {}, {}, {}]}]})js";

struct TNameCase {
    const char* name;
    std::string rom; // also the start of every other file's name
    std::string edits;
};

void PrintTo(const TNameCase& row, std::ostream* out) {
    *out << row.name;
}

class FileNameTest : public CliTest, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(FileNameTest, ShowExportAndApplyWriteWhatTheLinuxToolWrites) {
    const TNameCase& c = GetParam();
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    const std::string rom = Put(c.rom + ".gb", original);
    const std::string edits = PutText(c.edits, RedEdits);

    const TRun shown = Run({"show", rom});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, Snapshot("red-show.txt"));

    const TRun exported = Run({"export", rom});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, Snapshot("red.json"));
    const std::string json = PathOf(c.rom + ".json");
    const TRun exportedToFile = Run({"export", rom, "-o", json});
    EXPECT_EQ(exportedToFile.exitCode, 0) << exportedToFile.err;
    EXPECT_EQ(ReadText(std::filesystem::u8path(json)), exported.out);

    const std::string edited = PathOf(c.rom + " edited.gb");
    const std::string ips = PathOf(c.rom + ".ips");
    const std::string bps = PathOf(c.rom + ".bps");
    const TRun applied = Run({"apply", rom, edits, "-o", edited, "--ips", ips, "--bps", bps});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_NE(applied.err.find("Saved \"" + edited + "\""), std::string::npos) << applied.err;
    EXPECT_EQ(Bytes(rom), original);
    EXPECT_EQ(Bytes(ips), SnapshotBytes("red-edits.ips"));
    EXPECT_EQ(Bytes(bps), SnapshotBytes("red-edits.bps"));
    std::string problem;
    EXPECT_EQ(fixtures::ApplyIps(original, Bytes(ips), problem), Bytes(edited)) << problem;

    // In place, the ROM itself becomes the edited file.
    const TRun inPlace = Run({"apply", rom, edits});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    EXPECT_EQ(Bytes(rom), Bytes(edited));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FileNameTest,
    ::testing::Values(TNameCase{"Latin", "Pok\xC3\xA9mon R\xC3\xB6t", "\xC3\x84nderungen.json"},
                      TNameCase{"Cyrillic",
                                "\xD0\x9F\xD0\xBE\xD0\xBA\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xBD "
                                "\xD0\xA1\xD0\xB8\xD0\xBD\xD0\xB8\xD0\xB9",
                                "\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB8.json"},
                      TNameCase{"Cjk",
                                "\xE3\x83\x9D\xE3\x82\xB1\xE3\x83\xA2\xE3\x83\xB3 \xE8\xB5\xA4",
                                "\xE5\xA4\x89\xE6\x9B\xB4.json"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TCaseRow {
    const char* name;
    std::string output;
    std::string patch; // the output's name in other case
};

class CaseTest : public CliTest, public ::testing::WithParamInterface<TCaseRow> {
protected:
    // Whether the test's folder takes names that differ only in case for one file.
    bool FolderFoldsCase() const {
        const std::string probe = PutText("case-probe", "");
        const bool folds = std::filesystem::exists(std::filesystem::u8path(PathOf("CASE-PROBE")));
        std::filesystem::remove(std::filesystem::u8path(probe));
        return folds;
    }
};

void PrintTo(const TCaseRow& row, std::ostream* out) {
    *out << row.name;
}

// Where the folder ignores case, the patch would land on the edited ROM and destroy it: refused
// with nothing written. Where it keeps case, these are two files, as ever.
TEST_P(CaseTest, OutputsThatDifferOnlyInCaseAreOneFileWhereTheFolderSaysSo) {
    const bool folds = FolderFoldsCase();
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    const std::string rom = Put("r.gb", original);
    const std::string edits = PutText("e.json", RedEdits);
    const auto before = Files();

    const std::string output = PathOf(GetParam().output);
    const std::string patch = PathOf(GetParam().patch);
    const TRun run = Run({"apply", rom, edits, "-o", output, "--ips", patch});
    EXPECT_EQ(Bytes(rom), original);
    if (folds) {
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("--ips and -o name the same file"), std::string::npos) << run.err;
        EXPECT_EQ(Files(), before);
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Bytes(patch), SnapshotBytes("red-edits.ips"));
        EXPECT_EQ(Bytes(output).size(), original.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CaseTest,
                         ::testing::Values(TCaseRow{"Ascii", "new.gb", "NEW.GB"},
                                           TCaseRow{"Cyrillic",
                                                    "\xD0\xBD\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9.gb",
                                                    "\xD0\x9D\xD0\x9E\xD0\x92\xD0\xAB\xD0\x99.GB"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gauntry::clitest
