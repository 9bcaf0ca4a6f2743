// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start under Wine, from the process starting until its window is mapped on the
// X display, beside a bare Qt window built the same way and run from the same folder of DLLs:
// what the editor costs beyond what any Qt program pays on Wine. Compare BM_EditorStart with
// BM_BareWindowStart.
//
// Needs a display (Xvfb will do), Wine, and the deployed editor: GAUNTRY_WINDOWS_DIR names the
// unpacked zip (by default build-windows/deploy/gauntry-<version>-windows-x64) and
// GAUNTRY_BARE_WINDOW the bare window (by default build-windows/bin/bare-window.exe).
// It keeps a Wine server running for the whole run, so that neither side pays for starting it.

#include "MapWatch.h"
#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace gauntry;
using namespace gauntry::bench;

std::string Setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// A copy of the deployed folder with the bare window beside the editor.
const fs::path& Folder() {
    static fixtures::TTempDir dir;
    static const fs::path folder = [] {
        const fs::path deployed = Setting("GAUNTRY_WINDOWS_DIR", GAUNTRY_DEFAULT_WINDOWS_DIR);
        fs::copy(deployed, dir.Path(), fs::copy_options::recursive);
        fs::copy_file(Setting("GAUNTRY_BARE_WINDOW", GAUNTRY_DEFAULT_BARE_WINDOW),
                      dir / "bare-window.exe");
        fixtures::WriteFile(dir / "red.gb", fixtures::BuildRom(TGameVersion::Red));
        return dir.Path();
    }();
    return folder;
}

void StartUntilMapped(benchmark::State& state, const std::string& exe, const std::string& title,
                      std::vector<std::string> args) {
    TMapWatch watch;
    if (!watch.Connected()) {
        state.SkipWithError("no X display: run under Xvfb");
        return;
    }
    fs::current_path(Folder());
    args.insert(args.begin(), {"wine", exe});
    // The first start fills Wine's caches; it is not counted.
    bool shown = watch.StartUntilMapped(args, title, environ).has_value();
    for (auto _ : state) {
        const std::optional<double> seconds =
            shown ? watch.StartUntilMapped(args, title, environ) : std::nullopt;
        if (!seconds) {
            state.SkipWithError("the program showed no window");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

void BM_BareWindowStart(benchmark::State& state) {
    StartUntilMapped(state, "bare-window.exe", "Bare Qt window", {});
}
BENCHMARK(BM_BareWindowStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_EditorStart(benchmark::State& state) {
    StartUntilMapped(state, "gauntry.exe", "Gauntry! - First Generation Starter and Rival Editor",
                     {"red.gb"});
}
BENCHMARK(BM_EditorStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // One Wine server for the whole run; it ends a while after the last program.
    const pid_t server = Spawn({"wineserver", "--persistent=5"}, environ);
    if (server > 0)
        waitpid(server, nullptr, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
