// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-process starts timed until the program's window is mapped on the X display. Without a
// window manager (Xvfb) nothing redirects a top-level window's map: its MapNotify reaches every
// client that listens to the root window's substructure, this one among them, as the server
// maps it.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace gauntry::bench {

// Starts a program (searched on PATH) with this environment, its output where ours goes; -1
// when it could not start.
pid_t Spawn(std::vector<std::string> args, char* const* env);

// The environment of this process with the variables given set ("NAME=value" each).
class TEnvironment {
public:
    explicit TEnvironment(const std::vector<std::string>& overrides);
    char* const* Get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

class TMapWatch {
public:
    TMapWatch(); // on $DISPLAY
    ~TMapWatch();
    TMapWatch(const TMapWatch&) = delete;
    TMapWatch& operator=(const TMapWatch&) = delete;

    bool Connected() const { return display_ != nullptr; }

    // Seconds from starting the program until its top-level window titled `title` is mapped;
    // none if the program ended first or showed no such window within a minute. The program
    // is then killed.
    std::optional<double> StartUntilMapped(std::vector<std::string> args, const std::string& title,
                                           char* const* env);

private:
    // When the window was mapped.
    std::optional<std::chrono::steady_clock::time_point> WaitForWindow(const std::string& title,
                                                                       pid_t program);

    Display* display_ = nullptr;
};

} // namespace gauntry::bench
