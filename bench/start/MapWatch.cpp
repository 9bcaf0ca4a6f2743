// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>

// Measures how long a program takes from its launch until a window with a given title is mapped on
// the X display. The watch listens on the root window, notes the time, spawns the program and then
// waits on the X connection for the matching map event. Once the wait is over, the program is
// killed and reaped, so each measurement starts its own process.
extern char** environ;

namespace gauntry::bench {

namespace {

using Clock = std::chrono::steady_clock;

std::string WindowName(Display* display, unsigned long window) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
        text = name;
    if (name != nullptr)
        XFree(name);
    return text;
}

} // namespace

pid_t Spawn(std::vector<std::string> args, char* const* env) {
    // The pointers borrow from `args`, which is taken by value and so outlives the spawn call.
    // `args` must hold at least the program's name, which is looked up in PATH.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), env) != 0)
        return -1;
    return pid;
}

TEnvironment::TEnvironment(const std::vector<std::string>& overrides) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::size_t nameLength = equals ? std::size_t(equals - *entry) : std::strlen(*entry);
        bool overridden = false;
        // The comparison includes the equals sign, so an override LANG=C replaces LANG=en but
        // leaves LANGUAGE=de alone.
        for (const std::string& set : overrides)
            overridden |= set.compare(0, nameLength + 1, *entry, nameLength + 1) == 0;
        if (!overridden)
            entries_.emplace_back(*entry);
    }
    entries_.insert(entries_.end(), overrides.begin(), overrides.end());
    // Pointers are taken only once `entries_` is complete, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (std::string& entry : entries_)
        pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
}

TMapWatch::TMapWatch() : display_(XOpenDisplay(nullptr)) {
    // Map events of the root's children, whichever client made them, are reported only after this
    // selection.
    if (display_ != nullptr)
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
}

TMapWatch::~TMapWatch() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

std::optional<double> TMapWatch::StartUntilMapped(std::vector<std::string> args,
                                                  const std::string& title, char* const* env) {
    if (display_ == nullptr)
        return std::nullopt;
    XSync(display_, True); // what earlier programs left is not this one's
    const Clock::time_point start = Clock::now();
    const pid_t program = Spawn(std::move(args), env);
    std::optional<double> seconds;
    if (program > 0)
        if (const std::optional<Clock::time_point> mapped = WaitForWindow(title, program))
            seconds = std::chrono::duration<double>(*mapped - start).count();
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    return seconds;
}

std::optional<std::chrono::steady_clock::time_point>
TMapWatch::WaitForWindow(const std::string& title, pid_t program) {
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < giveUp) {
        // Drain Xlib's queue before polling: events already read from the socket no longer wake
        // poll.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // The time the map arrived, before the round trip that asks for the name.
            const Clock::time_point arrived = Clock::now();
            if (event.type == MapNotify && WindowName(display_, event.xmap.window) == title)
                return arrived;
        }
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program)
            return std::nullopt;
        // Woken by the server at once; the timeout only notices a program that ended.
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    return std::nullopt;
}

} // namespace gauntry::bench
