#pragma once

// The real gauntry-cli binary as a process of its own: started, then waited for, so that a
// test can act while it runs (between its reading the ROM and its writing it back).

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace gauntry::reliability {

struct TCliResult {
    int exitCode = -1; // 128 + the signal when the tool was killed by one
    std::string out;
    std::string err;
};

class TCliProcess {
public:
    // Starts gauntry-cli with `args`; its output goes to files under `scratch`.
    TCliProcess(const std::vector<std::string>& args, const std::filesystem::path& scratch);
    ~TCliProcess();
    TCliProcess(const TCliProcess&) = delete;
    TCliProcess& operator=(const TCliProcess&) = delete;

    // Whether it has ended, without waiting.
    bool Ended();
    TCliResult Wait();

private:
    std::filesystem::path outPath_;
    std::filesystem::path errPath_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

TCliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch);

// Runs gauntry-cli with `args` under ptrace, holds it where it is about to open `path` for
// the first time, runs `act`, and lets it go on. Apply opens its edits only once it has read
// the whole ROM, so `act` then happens between its reading the ROM and its writing it.
// Returns false, with the reason in `why`, where the system does not let a test trace.
bool RunCliHeldAtOpen(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                      const std::string& path, const std::function<void()>& act, TCliResult& result,
                      std::string& why);

} // namespace gauntry::reliability
