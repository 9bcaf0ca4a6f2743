// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>

#if defined(__linux__) && defined(__x86_64__)
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace gauntry::reliability {

using clitest::ReadText;

#if defined(__linux__) && defined(__x86_64__)

namespace {

// The NUL-ended string at `address` in the traced process.
std::string PeekString(pid_t pid, unsigned long long address) {
    std::string text;
    for (;;) {
        // A peek returns the word itself, so -1 can be real data. Only errno, cleared first, tells
        // a failed read, which ends the string with what was read so far.
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
        if (errno != 0)
            return text;
        // x86-64 is little-endian: the low byte of the word is the one at the lowest address, so
        // shifting by 0, 8, 16 bits yields the characters in order.
        for (std::size_t i = 0; i < sizeof word; ++i) {
            const char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
            if (c == '\0')
                return text;
            text += c;
        }
    }
}

int WaitFor(pid_t pid) {
    int status = 0;
    // A signal that interrupts the wait is no result, so the wait starts again; any other failure
    // throws.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("lost the gauntry-cli process");
    return status;
}

} // namespace

bool RunCliHeldAtOpen(const std::vector<std::string>& args, const fs::path& scratch,
                      const std::string& path, const std::function<void()>& act, TCliResult& result,
                      std::string& why) {
    const fs::path outPath = scratch / "cli-stdout.txt";
    const fs::path errPath = scratch / "cli-stderr.txt";
    std::vector<std::string> argv = {GAUNTRY_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    // These point into the strings of `argv`, which must not change before execv. They are built
    // ahead of the fork because the child must not allocate.
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // The child: only async-signal-safe calls from here on.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Each failed step before the tool runs has its own exit code: 126 for the output files,
        // 125 for ptrace, 127 for execv.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(125);
        ::raise(SIGSTOP);
        ::execv(GAUNTRY_CLI, pointers.data());
        ::_exit(127);
    }

    // The first stop is the child's own SIGSTOP, raised before execv, so the options below are set
    // before the tool runs.
    int status = WaitFor(pid);
    if (!WIFSTOPPED(status)) {
        why = WIFEXITED(status) && WEXITSTATUS(status) == 125 ? "ptrace is not allowed here"
                                                              : "the traced child did not start";
        return false;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    bool held = false;
    int signal = 0;
    while (!held) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0)
            break;
        // Cleared after each resume, so that a signal is handed on once and not again at the next
        // stop.
        signal = 0;
        status = WaitFor(pid);
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        // PTRACE_O_TRACESYSGOOD adds 0x80 to the stop signal, which tells a system call stop
        // (0x85) from a plain SIGTRAP (0x05).
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            user_regs_struct regs{};
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            // On entry the kernel has not yet put a result in rax: it holds -ENOSYS.
            const bool entry = regs.rax == static_cast<unsigned long long>(-ENOSYS);
            // The path is the second argument of openat (rsi) but the first of open (rdi). It is
            // compared as text, so another spelling of the same file does not match.
            if (entry && ((regs.orig_rax == SYS_openat && PeekString(pid, regs.rsi) == path) ||
                          (regs.orig_rax == SYS_open && PeekString(pid, regs.rdi) == path))) {
                // The tool is stopped before the kernel carries out the open, so it meets whatever
                // `act` leaves at the path.
                act();
                held = true;
            }
        } else if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_EXEC << 8)) &&
                   WSTOPSIG(status) != SIGSTOP) {
            signal = WSTOPSIG(status); // the tool's own signals reach it
        }
    }
    if (held)
        ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    // A status that already tells the end means the process has been reaped, and a second wait
    // would throw.
    if (held || !(WIFEXITED(status) || WIFSIGNALED(status)))
        status = WaitFor(pid);
    // For example, SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    // The result is filled in by now, even though the call returns false.
    if (!held) {
        why = "gauntry-cli ended without opening " + path + ": " + result.err;
        return false;
    }
    return true;
}

#else

bool RunCliHeldAtOpen(const std::vector<std::string>&, const fs::path&, const std::string&,
                      const std::function<void()>&, TCliResult&, std::string& why) {
    why = "tracing the tool needs Linux on x86-64";
    return false;
}

#endif

} // namespace gauntry::reliability
