// SPDX-License-Identifier: GPL-3.0-or-later
// What gauntry-cli adds to the core's own work, in process (no process start): a full edit
// set applied to a 1 MiB image, and both patches made, beside the core's safe save of the
// same image. File benchmarks count wall time, since a save mostly waits for the disk.

#include "cli/Commands.h"
#include "cli/RomDocument.h"
#include "core/ApplyEdits.h"
#include "core/BpsPatch.h"
#include "core/IpsPatch.h"
#include "core/Rules.h"
#include "core/json/EditDocument.h"
#include "core/json/JsonText.h"
#include "fixtures/RomFixture.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"

#include <benchmark/benchmark.h>

#include <sstream>

using namespace gauntry;

namespace {

constexpr TGameVersion Version = TGameVersion::Red;

// Every editable value of Red set to something other than the fixture holds.
std::string FullEditSet() {
    TJson edits;
    edits["starters"] = {"Mew", "Eevee", "Pikachu"};
    TJson first = TJson::array();
    for (int i = 0; i < 3; ++i)
        first.push_back({{"species", "Mewtwo"}, {"level", 7}});
    edits["firstRivalBattle"] = first;
    TJson battles = TJson::array();
    int next = 1;
    for (const TRivalBattle& battle : RivalBattleTable(Version)) {
        TJson party = TJson::array();
        for (int k = 0; k < battle.size; ++k)
            party.push_back(
                {{"species", std::string(SpeciesName(next++ % 151 + 1))}, {"level", 60 + k}});
        battles.push_back({{"location", std::string(LocationName(battle.location))},
                           {"case", battle.caseNumber},
                           {"party", party}});
    }
    edits["rivalBattles"] = battles;
    return FormatJson(edits);
}

struct TSetup {
    fixtures::TTempDir dir;
    TRomImage image = fixtures::BuildImage(Version);
    std::string edits = FullEditSet();
    std::string romPath = dir.Write("game.gb", image.Bytes()).string();
    std::string inPlacePath = dir.Write("in-place.gb", image.Bytes()).string(); // changed by apply
    std::string editsPath =
        dir.Write("edits.json", std::vector<std::uint8_t>(edits.begin(), edits.end())).string();
    // The image the full edit set makes: what the patches describe.
    TRomImage edited = ApplyEdits(image, Version, ParseEdits(edits, Version).edits).image;
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

void BM_CoreSave(benchmark::State& state) {
    const std::string path = (Setup().dir / "saved.gb").string();
    for (auto _ : state)
        Setup().image.SaveToFile(path);
}
BENCHMARK(BM_CoreSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CoreLoadAndSave(benchmark::State& state) {
    const std::string path = (Setup().dir / "saved.gb").string();
    for (auto _ : state) {
        TRomImage image;
        image.LoadFromFile(Setup().romPath);
        image.SaveToFile(path);
    }
}
BENCHMARK(BM_CoreLoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool's three files of `apply -o --ips --bps` written as one set: each synced before the
// first rename.
void BM_SaveFilesRomAndPatches(benchmark::State& state) {
    const std::vector<std::uint8_t> ips =
        MakeIpsPatch(Setup().image.Bytes(), Setup().edited.Bytes()).bytes;
    const std::vector<std::uint8_t> bps =
        MakeBpsPatch(Setup().image.Bytes(), Setup().edited.Bytes());
    const std::vector<TFileToSave> files = {
        {(Setup().dir / "saved.gb").string(), &Setup().edited.Bytes()},
        {(Setup().dir / "saved.ips").string(), &ips},
        {(Setup().dir / "saved.bps").string(), &bps}};
    for (auto _ : state)
        SaveFiles(files);
}
BENCHMARK(BM_SaveFilesRomAndPatches)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseEdits(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseEdits(Setup().edits, Version));
}
BENCHMARK(BM_ParseEdits)->Unit(benchmark::kMicrosecond);

void BM_ApplyEdits(benchmark::State& state) {
    const TEditSet edits = ParseEdits(Setup().edits, Version).edits;
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyEdits(Setup().image, Version, edits));
}
BENCHMARK(BM_ApplyEdits)->Unit(benchmark::kMicrosecond);

void BM_CheckLayout(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckLayout(Setup().image, Version));
}
BENCHMARK(BM_CheckLayout)->Unit(benchmark::kMicrosecond);

void BM_MakeIpsPatch(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeIpsPatch(Setup().image.Bytes(), Setup().edited.Bytes()));
}
BENCHMARK(BM_MakeIpsPatch)->Unit(benchmark::kMicrosecond);

void BM_MakeBpsPatch(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeBpsPatch(Setup().image.Bytes(), Setup().edited.Bytes()));
}
BENCHMARK(BM_MakeBpsPatch)->Unit(benchmark::kMicrosecond);

void BM_ExportJson(benchmark::State& state) {
    const TLayoutReport layout = CheckLayout(Setup().image, Version);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportJson(Setup().image, Version, layout));
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMicrosecond);

// Everything apply does in memory before it writes: parse, layout check, apply, the starters'
// check, the list of changes and both patches.
void BM_ApplyStepsInMemory(benchmark::State& state) {
    for (auto _ : state) {
        const TParsedEdits parsed = ParseEdits(Setup().edits, Version);
        benchmark::DoNotOptimize(CheckLayout(Setup().image, Version));
        const TRomImage edited = ApplyEdits(Setup().image, Version, parsed.edits).image;
        benchmark::DoNotOptimize(EqualStarters(ReadStarterSites(edited, Version).starters));
        benchmark::DoNotOptimize(ChangedBytes(Setup().image.Bytes(), edited.Bytes()));
        benchmark::DoNotOptimize(MakeIpsPatch(Setup().image.Bytes(), edited.Bytes()));
        benchmark::DoNotOptimize(MakeBpsPatch(Setup().image.Bytes(), edited.Bytes()));
    }
}
BENCHMARK(BM_ApplyStepsInMemory)->Unit(benchmark::kMicrosecond);

// The whole apply command, files and all: compare with BM_CoreLoadAndSave.
void BM_ApplyCommandInPlace(benchmark::State& state) {
    cli::TApplyOptions options;
    options.rom = Setup().inPlacePath;
    options.edits = Setup().editsPath;
    std::ostringstream out;
    std::ostringstream err;
    for (auto _ : state) {
        if (cli::RunApply(options, out, err) != cli::ExitSuccess)
            state.SkipWithError("apply failed");
        err.str("");
    }
}
BENCHMARK(BM_ApplyCommandInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyCommandWithBothPatches(benchmark::State& state) {
    cli::TApplyOptions options;
    options.rom = Setup().romPath;
    options.edits = Setup().editsPath;
    options.output = (Setup().dir / "edited.gb").string();
    options.ips = (Setup().dir / "edits.ips").string();
    options.bps = (Setup().dir / "edits.bps").string();
    std::ostringstream out;
    std::ostringstream err;
    for (auto _ : state) {
        if (cli::RunApply(options, out, err) != cli::ExitSuccess)
            state.SkipWithError("apply failed");
        err.str("");
    }
}
BENCHMARK(BM_ApplyCommandWithBothPatches)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
