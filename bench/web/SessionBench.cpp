// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's editor natively: what the page waits for when a ROM is chosen (open, then the
// view it draws), when a value changes (change, then the view) and at Save. The page runs the
// same code as WebAssembly; bench/web/measure.py times it there.

#include "fixtures/RomFixture.h"
#include "web/WebSession.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gauntry;

const std::vector<std::uint8_t>& Rom() {
    static const std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    return rom;
}

void BM_OpenAndView(benchmark::State& state) {
    for (auto _ : state) {
        TWebSession session;
        benchmark::DoNotOptimize(session.Open(Rom(), "red.gb"));
        benchmark::DoNotOptimize(session.View().dump());
    }
}
BENCHMARK(BM_OpenAndView)->Unit(benchmark::kMillisecond);

void BM_View(benchmark::State& state) {
    TWebSession session;
    session.Open(Rom(), "red.gb");
    for (auto _ : state)
        benchmark::DoNotOptimize(session.View().dump());
}
BENCHMARK(BM_View)->Unit(benchmark::kMillisecond);

void BM_ChangeAndView(benchmark::State& state) {
    TWebSession session;
    session.Open(Rom(), "red.gb");
    TJson document = session.View()["document"];
    int level = 1;
    for (auto _ : state) {
        document["starterLevel"] = level = level % 100 + 1;
        benchmark::DoNotOptimize(session.Change(document.dump()));
        benchmark::DoNotOptimize(session.View().dump());
    }
}
BENCHMARK(BM_ChangeAndView)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    TWebSession session;
    session.Open(Rom(), "red.gb");
    TJson document = session.View()["document"];
    document["starters"][0] = "Mew";
    session.Change(document.dump());
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Save());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace
