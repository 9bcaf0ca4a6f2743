// SPDX-License-Identifier: GPL-3.0-or-later
// A whole gauntry-cli run, process start to exit, beside a program that only reads the same
// 1 MiB file with one read() and prints a line: what the tool costs beyond the floor that
// every command pays. Compare BM_Floor with BM_Export and BM_Show.

#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace gauntry;

const std::string& RomPath() {
    static fixtures::TTempDir dir;
    static const std::string path =
        dir.Write("red.gb", fixtures::BuildRom(TGameVersion::Red)).string();
    return path;
}

// Runs the program with its output to /dev/null; its exit code, or -1 when it could not run or
// died. `peak` gets its largest resident size, in KiB.
int Run(std::vector<std::string> args, long& peak) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (started != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    peak = usage.ru_maxrss;
    return WEXITSTATUS(status);
}

// Runs the program once per round; it must end with `exitCode`. Reports the largest resident
// size of a run.
void RunEach(benchmark::State& state, const std::vector<std::string>& args, int exitCode = 0) {
    long peak = 0;
    for (auto _ : state) {
        long runPeak = 0;
        if (Run(args, runPeak) != exitCode)
            state.SkipWithError("the program failed");
        peak = std::max(peak, runPeak);
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}

void BM_Floor(benchmark::State& state) {
    RunEach(state, {GAUNTRY_ONE_READ, RomPath()});
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state) {
    RunEach(state, {GAUNTRY_CLI, "export", RomPath()});
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Show(benchmark::State& state) {
    RunEach(state, {GAUNTRY_CLI, "show", RomPath()});
}
BENCHMARK(BM_Show)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 6 GiB file (sparse) is refused from its size: compare time and peak with BM_Show.
void BM_ShowRefusesA6GiBFile(benchmark::State& state) {
    static fixtures::TTempDir dir;
    static const std::string huge = [] {
        const auto path = dir.Write("huge.gb", {});
        std::filesystem::resize_file(path, 6ull << 30);
        return path.string();
    }();
    RunEach(state, {GAUNTRY_CLI, "show", huge}, 1);
}
BENCHMARK(BM_ShowRefusesA6GiBFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
