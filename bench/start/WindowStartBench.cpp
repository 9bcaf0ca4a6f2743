// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start with no ROM, from the process starting until the X server maps its main
// window, beside a bare Qt main window (BareMainWindow.cpp) built the same way: what the editor
// costs beyond what any such Qt program pays. The two start in alternation, a pair per round,
// so that a change of the machine's load falls on both; the counters give each one's median
// and the ratio of the medians. The round's time is the editor's.
//
// Needs an X display without a window manager (Xvfb). The programs get a configuration folder
// of their own, with a full Open Recent list as a user has one.

#include "MapWatch.h"
#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace gauntry::bench;

const char* const EditorTitle = "Gauntry! - First Generation Starter and Rival Editor";
const char* const BareTitle = "Bare Qt main window";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A configuration folder as a user of the editor has: eight files in Open Recent.
class TConfigFolder {
public:
    TConfigFolder() {
        fs::create_directories(dir_ / "Tarnmoor Tools");
        std::ofstream settings(dir_ / "Tarnmoor Tools" / "Gauntry!.conf");
        settings << "[General]\nlabFollowsStarters=true\nRecentFiles=";
        for (int k = 1; k <= 8; ++k)
            settings << (k > 1 ? ", " : "")
                     << (dir_ / ("game" + std::to_string(k) + ".gb")).string();
        settings << "\n";
    }
    const fs::path& Path() const { return dir_.Path(); }

private:
    gauntry::fixtures::TTempDir dir_;
};

void BM_EditorBesideBareWindow(benchmark::State& state) {
    TMapWatch watch;
    if (!watch.Connected()) {
        state.SkipWithError("no X display: run under Xvfb");
        return;
    }
    const TConfigFolder config;
    TEnvironment env({"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config.Path().string()});
    const std::vector<std::string> editor = {GAUNTRY_EDITOR};
    const std::vector<std::string> bare = {GAUNTRY_BARE_MAIN_WINDOW};
    // The first pair fills the system's caches; it is not counted.
    if (!watch.StartUntilMapped(bare, BareTitle, env.Get()) ||
        !watch.StartUntilMapped(editor, EditorTitle, env.Get())) {
        state.SkipWithError("a program showed no window");
        return;
    }
    std::vector<double> editorTimes, bareTimes;
    for (auto _ : state) {
        const std::optional<double> bareTime = watch.StartUntilMapped(bare, BareTitle, env.Get());
        const std::optional<double> editorTime =
            watch.StartUntilMapped(editor, EditorTitle, env.Get());
        if (!bareTime || !editorTime) {
            state.SkipWithError("a program showed no window");
            return;
        }
        bareTimes.push_back(*bareTime);
        editorTimes.push_back(*editorTime);
        state.SetIterationTime(*editorTime);
    }
    const double editorMedian = Median(editorTimes);
    const double bareMedian = Median(bareTimes);
    state.counters["editor_median_ms"] = editorMedian * 1000;
    state.counters["bare_median_ms"] = bareMedian * 1000;
    state.counters["ratio"] = editorMedian / bareMedian;
}
BENCHMARK(BM_EditorBesideBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

BENCHMARK_MAIN();
