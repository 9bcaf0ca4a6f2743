// SPDX-License-Identifier: GPL-3.0-or-later
// show and export on fixture images: the JSON and the summary against stored snapshots, and
// export followed by apply giving back the very same file.

#include "CliTest.h"
#include "GauntryConfig.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <filesystem>

namespace gauntry::clitest {
namespace {

// Checks what the tool reads out of fixture ROMs and that writing those values back does no harm.
// Snapshot rows compare standard output with stored files, and a further test expects the same
// text when the export goes to a file. Round-trip rows alter chosen bytes, export, apply the
// export to the same ROM and compare the image before and after. The remaining tests cover species
// bytes with no name and the version and help texts.
struct TSnapshotCase {
    const char* name;
    TGameVersion version;
    const char* command;
    const char* snapshot;
};

// Test names already say which row failed; print no byte dump of the row.
void PrintTo(const TSnapshotCase& row, std::ostream* out) {
    *out << row.name;
}

class SnapshotTest : public CliTest, public ::testing::WithParamInterface<TSnapshotCase> {};

TEST_P(SnapshotTest, PrintsWhatTheSnapshotHolds) {
    const TSnapshotCase& c = GetParam();
    const std::string rom = PutRom(c.version);
    const TRun run = Run({c.command, rom});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard error must stay empty too, so a warning fails the row even when the output matches.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Snapshot(c.snapshot));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SnapshotTest,
    ::testing::Values(TSnapshotCase{"ExportRed", TGameVersion::Red, "export", "red.json"},
                      TSnapshotCase{"ExportBlue", TGameVersion::Blue, "export", "blue.json"},
                      TSnapshotCase{"ExportYellow", TGameVersion::Yellow, "export", "yellow.json"},
                      TSnapshotCase{"ShowRed", TGameVersion::Red, "show", "red-show.txt"},
                      TSnapshotCase{"ShowYellow", TGameVersion::Yellow, "show", "yellow-show.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, ExportIntoAFileWritesWhatStandardOutputGets) {
    const std::string rom = PutRom(TGameVersion::Yellow);
    const std::string json = PathOf("values.json");
    const TRun run = Run({"export", rom, "-o", json});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadText(json), Snapshot("yellow.json"));
}

TEST_F(CliTest, UnknownSpeciesBytesExportAsNull) {
    std::vector<std::uint8_t> bytes = fixtures::BuildRom(TGameVersion::Red);
    bytes[0x1D11F] = 0xFF;     // starter 2's read site
    // Only the species turns into null in the export; the same member's level must still come out
    // as 8, as the second search below expects.
    bytes[0x3A1EE + 3] = 0x1F; // Route 22 (1), case 1, member 2
    const TRun run = Run({"export", Put("odd.gb", bytes)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"js("starters": ["Charmander", null, "Bulbasaur"])js"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find(R"js([{"species": "Pidgey", "level": 9}, {"species": null, "level": 8}])js"),
        std::string::npos)
        << run.out;
}

// export, then apply of what it wrote, must leave the file as it was, byte for byte; where
// the sites of one value disagreed, the read site's byte goes to all of them.
struct TRoundTripCase {
    const char* name;
    TGameVersion version;
    std::vector<std::pair<std::size_t, std::uint8_t>> pokes; // made before the export
    // Offsets into the image. An empty list means that not one byte may differ.
    std::vector<std::size_t> changes;                        // what the apply may change
};

// Has to stand in the namespace of the row's type, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const TRoundTripCase& row, std::ostream* out) {
    *out << row.name;
}

class RoundTripTest : public CliTest, public ::testing::WithParamInterface<TRoundTripCase> {};

TEST_P(RoundTripTest, ApplyOfTheExportChangesOnlyDisagreeingSites) {
    const TRoundTripCase& c = GetParam();
    std::vector<std::uint8_t> original = fixtures::BuildRom(c.version);
    // The altered bytes become part of the original, so the later comparison shows what the apply
    // changed and not what was altered here.
    for (const auto& [offset, value] : c.pokes)
        original[offset] = value;
    const std::string rom = Put("game.gb", original);
    const std::string json = PathOf("values.json");
    // Stops the test on failure, since without the exported file the apply below would prove
    // nothing.
    ASSERT_EQ(Run({"export", rom, "-o", json}).exitCode, 0);

    // Without -o the tool writes into the ROM itself, which is why the result is read back from
    // the same path.
    const TRun run = Run({"apply", rom, json});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::uint8_t> after = Bytes(rom);
    EXPECT_EQ(fixtures::Differences(original, after), c.changes);
    // The read site is 0x1CB41 on Yellow and 0x1D11F on Red and Blue. In DisagreeingStarterSite,
    // 0x61450 is set to 0x15 while 0x1D11F keeps its byte; the export takes the latter, so the
    // apply must put it at 0x61450. A row that changes a site of some other value would need
    // another read site here.
    for (const std::size_t offset : c.changes)
        EXPECT_EQ(after[offset], original[c.version == TGameVersion::Yellow ? 0x1CB41 : 0x1D11F]);
}

// UnknownBytesStay lists no changes although it alters two bytes: species bytes without a name
// must come through the round trip untouched.
INSTANTIATE_TEST_SUITE_P(
    Cli, RoundTripTest,
    ::testing::Values(
        TRoundTripCase{"Red", TGameVersion::Red, {}, {}},
        TRoundTripCase{"Blue", TGameVersion::Blue, {}, {}},
        TRoundTripCase{"Yellow", TGameVersion::Yellow, {}, {}},
        TRoundTripCase{
            "UnknownBytesStay", TGameVersion::Red, {{0x1D130, 0xFF}, {0x3A1EF, 0x1F}}, {}},
        TRoundTripCase{"DisagreeingStarterSite", TGameVersion::Red, {{0x61450, 0x15}}, {0x61450}},
        TRoundTripCase{
            "DisagreeingBlueChampionSite", TGameVersion::Blue, {{0x75F9F, 0x15}}, {0x75F9F}},
        TRoundTripCase{"DisagreeingHeroSite", TGameVersion::Yellow, {{0x1CB66, 0x15}}, {0x1CB66}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, VersionAndHelpSucceed) {
    const TRun version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("gauntry-cli (" GAUNTRY_PRODUCT_NAME ") " GAUNTRY_VERSION
                                       "\n" GAUNTRY_LICENCE_LINE "\n"));
    // No ROM is given, so help must be answered before the tool complains about missing arguments,
    // which would end in exit code 2.
    for (const char* command : {"show", "export", "apply"}) {
        const TRun help = Run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(help.out.find("ROM"), std::string::npos) << command;
    }
}

} // namespace
} // namespace gauntry::clitest
