// SPDX-License-Identifier: GPL-3.0-or-later
// A draw beside an apply of the document it gives, both in memory on a 1 MiB fixture image:
// the draw reads the lines of all 151 species, draws, applies its edits (its own check, whose
// image the window takes as it is) and writes the document; the apply parses that document
// and applies it. The rival's levels change by 20%, so that the document holds every battle.

#include "core/ApplyEdits.h"
#include "core/Randomize.h"
#include "core/json/EditDocument.h"
#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

using namespace gauntry;

namespace {

constexpr TGameVersion Versions[] = {TGameVersion::Red, TGameVersion::Yellow};

struct TDrawSetup {
    TGameVersion version;
    TRomImage image = fixtures::BuildImage(version);
    TRandomizeOptions options{1234, TStarterRule::ThreeStage, 20};
    std::string document = FormatEdits(Randomize(image, version, options).edits, version);
};

const TDrawSetup& DrawSetup(const benchmark::State& state) {
    static const TDrawSetup setups[] = {{Versions[0]}, {Versions[1]}};
    return setups[state.range(0)];
}

void VersionArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgName("yellow")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

void BM_ApplyDrawnDocument(benchmark::State& state) {
    const TDrawSetup& setup = DrawSetup(state);
    for (auto _ : state) {
        const TParsedEdits parsed = ParseEdits(setup.document, setup.version);
        benchmark::DoNotOptimize(ApplyEdits(setup.image, setup.version, parsed.edits));
    }
}
BENCHMARK(BM_ApplyDrawnDocument)->Apply(VersionArgs);

void BM_DrawWithApply(benchmark::State& state) {
    const TDrawSetup& setup = DrawSetup(state);
    for (auto _ : state) {
        const TRandomized draw = Randomize(setup.image, setup.version, setup.options);
        benchmark::DoNotOptimize(FormatEdits(draw.edits, setup.version));
    }
}
BENCHMARK(BM_DrawWithApply)->Apply(VersionArgs);

// The draw's own part: the lines of all 151 species.
void BM_ReadSpeciesLines(benchmark::State& state) {
    const TDrawSetup& setup = DrawSetup(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSpeciesLines(setup.image, setup.version));
}
BENCHMARK(BM_ReadSpeciesLines)->Apply(VersionArgs);

} // namespace
