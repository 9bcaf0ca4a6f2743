#include "CliRunner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <cstdlib>
#else
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace gauntry::clitest {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ListFolder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

TRun RunCli(const std::vector<std::string>& args, const fs::path& scratch, bool unwritableStdout) {
    const fs::path outPath = scratch / "cli-stdout.txt";
    const fs::path errPath = scratch / "cli-stderr.txt";
    TRun run;
#ifdef _WIN32
    (void)unwritableStdout;
    std::string command = "\"\"" GAUNTRY_CLI "\"";
    for (const std::string& arg : args)
        command += " \"" + arg + "\"";
    command += " > \"" + outPath.string() + "\" 2> \"" + errPath.string() + "\"\"";
    run.exitCode = std::system(command.c_str());
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing the test runner was given on standard input reaches the tool.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (unwritableStdout)
        std::ofstream(outPath).close();
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                     unwritableStdout ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argv = {GAUNTRY_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, GAUNTRY_CLI, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " GAUNTRY_CLI);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

} // namespace gauntry::clitest
