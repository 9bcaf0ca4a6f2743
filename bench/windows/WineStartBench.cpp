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

#include "fixtures/RomFixture.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace gauntry;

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

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Waits for a top-level window titled `title` to be mapped; false if the program ended first.
bool WaitForWindow(Display* display, const std::string& title, pid_t program) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            char* name = nullptr;
            const bool found = XFetchName(display, event.xmap.window, &name) != 0 &&
                               name != nullptr && title == name;
            if (name != nullptr)
                XFree(name);
            if (found)
                return true;
        }
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program)
            return false;
        const int fd = ConnectionNumber(display);
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval tick{0, 10000};
        select(fd + 1, &read, nullptr, nullptr, &tick);
    }
}

// One start until the window is mapped, in seconds; none if it showed no window.
std::optional<double> StartOnce(Display* display, std::vector<std::string> args,
                                const std::string& title) {
    XSync(display, True);
    const auto start = std::chrono::steady_clock::now();
    const pid_t program = Spawn(std::move(args));
    const bool mapped = program > 0 && WaitForWindow(display, title, program);
    const auto end = std::chrono::steady_clock::now();
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    if (!mapped)
        return std::nullopt;
    return std::chrono::duration<double>(end - start).count();
}

void StartUntilMapped(benchmark::State& state, const std::string& exe, const std::string& title,
                      std::vector<std::string> args) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display: run under Xvfb");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    fs::current_path(Folder());
    args.insert(args.begin(), {"wine", exe});
    // The first start fills Wine's caches; it is not counted.
    bool shown = StartOnce(display, args, title).has_value();
    for (auto _ : state) {
        const std::optional<double> seconds =
            shown ? StartOnce(display, args, title) : std::nullopt;
        if (!seconds) {
            state.SkipWithError("the program showed no window");
            break;
        }
        state.SetIterationTime(*seconds);
    }
    XCloseDisplay(display);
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
    const pid_t server = Spawn({"wineserver", "--persistent=5"});
    if (server > 0)
        waitpid(server, nullptr, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
