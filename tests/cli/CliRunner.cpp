// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRunner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace gauntry::clitest {

#ifdef _WIN32
namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds a space, a tab or
// a quote, with the backslashes before a quote (or before the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

} // namespace
#endif

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ListFolder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).generic_u8string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// What a finished run said, from the files that caught it; the files are removed.
TRun Collect(int exitCode, const fs::path& outPath, const fs::path& errPath) {
    TRun run;
    run.exitCode = exitCode;
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

} // namespace

#ifndef _WIN32
namespace {

// Runs the program to its end with its standard output and error in the two files; returns
// its exit code, or 128 + the signal that killed it.
int Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& outPath,
          const fs::path& errPath, bool unwritableStdout, const fs::path& input = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing the test runner was given on standard input reaches the program.
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);
    if (unwritableStdout)
        std::ofstream(outPath).close();
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                     unwritableStdout ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                const fs::path& scratch) {
    const fs::path outPath = scratch / "program-stdout.txt";
    const fs::path errPath = scratch / "program-stderr.txt";
    return Collect(Spawn(program, args, outPath, errPath, false), outPath, errPath);
}
#endif

TRun RunCli(const std::vector<std::string>& args, const fs::path& scratch, bool unwritableStdout,
            const fs::path& input) {
    const fs::path outPath = scratch / "cli-stdout.txt";
    const fs::path errPath = scratch / "cli-stderr.txt";
    int exitCode = -1;
#ifdef _WIN32
    // The tool lies beside the test program; the path the build gave is a path of the build
    // machine, which may not be this one (a cross build run under Wine).
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring cli =
        (fs::path(self).parent_path() / fs::u8path(GAUNTRY_CLI).filename()).wstring();
    std::wstring command = Quoted(cli);
    for (const std::string& arg : args)
        command += L" " + Quoted(fs::u8path(arg).wstring());

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto open = [&](const wchar_t* name, DWORD access, DWORD creation) {
        HANDLE handle = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    creation, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open a standard stream of the tool");
        return handle;
    };
    if (unwritableStdout)
        std::ofstream(outPath).close();
    // Nothing the test runner was given on standard input reaches the tool.
    HANDLE in = open(input.empty() ? L"NUL" : input.c_str(), GENERIC_READ, OPEN_EXISTING);
    HANDLE output = unwritableStdout ? open(outPath.c_str(), GENERIC_READ, OPEN_EXISTING)
                                     : open(outPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = open(errPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(cli.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(in);
    CloseHandle(output);
    CloseHandle(error);
    if (!started)
        throw std::runtime_error("cannot start " + fs::path(cli).u8string());
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    exitCode = static_cast<int>(code);
#else
    exitCode = Spawn(GAUNTRY_CLI, args, outPath, errPath, unwritableStdout, input);
#endif
    return Collect(exitCode, outPath, errPath);
}

} // namespace gauntry::clitest
