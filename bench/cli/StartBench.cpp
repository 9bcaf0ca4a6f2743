// SPDX-License-Identifier: GPL-3.0-or-later
// A whole gauntry-cli run, process start to exit, beside a program that only reads the same
// 1 MiB file with one read() and prints a line: what the tool costs beyond the floor that
// every command pays. Compare BM_Floor with BM_Export and BM_Show.

#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Runs the program with its output to /dev/null; false when it could not run or failed.
bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state)
        if (!Run(args))
            state.SkipWithError("the program failed");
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

} // namespace
