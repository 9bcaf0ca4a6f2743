// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli under a limit on the size of the files it may write (ulimit -f), which the
// kernel enforces with SIGXFSZ. The tool must not be killed halfway through a write: the
// write fails, the message names the file and the reason, the exit code is 1, every file is
// as it was and no temporary file is left behind.

#include "CliProcess.h"
#include "FolderState.h"

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

const std::string PikachuEdits = R"({"starters": ["Pikachu", null, null]})";

struct TLimitRow {
    const char* name;
    std::vector<std::string> args; // "{rom}", "{edits}" and "{dir}" stand for the row's files
    const char* named;             // the file that cannot be written, in the folder
    rlim_t limit;                  // in bytes
};

// Half the 1 MiB ROM fits under the ROM's limit, so its write is cut off in the middle; a
// patch or an export is small, so nothing at all may be written for those.
constexpr rlim_t HalfTheRom = fixtures::RomSize / 2;

const TLimitRow Rows[] = {
    {"ApplyIntoTheRom", {"apply", "{rom}", "{edits}"}, "game.gb", HalfTheRom},
    {"ApplyIntoANewFile",
     {"apply", "{rom}", "{edits}", "-o", "{dir}/edited.gb"},
     "edited.gb",
     HalfTheRom},
    {"ApplyIpsPatch", {"apply", "{rom}", "{edits}", "--ips", "{dir}/patch.ips"}, "patch.ips", 0},
    {"ApplyBpsPatch", {"apply", "{rom}", "{edits}", "--bps", "{dir}/patch.bps"}, "patch.bps", 0},
    {"ExportIntoANewFile", {"export", "{rom}", "-o", "{dir}/red.json"}, "red.json", 0},
    {"RandomizeIntoANewFile",
     {"randomize", "{rom}", "--seed", "1", "-o", "{dir}/draw.json"},
     "draw.json",
     0},
    {"PicturesIntoAFolder", {"pictures", "{rom}", "{dir}/pictures"}, "pictures/001.png", 0},
};

std::string Expand(std::string arg, const fs::path& dir) {
    const std::pair<std::string, std::string> names[] = {
        {"{rom}", (dir / "game.gb").u8string()},
        {"{edits}", (dir / "edits.json").u8string()},
        {"{dir}", dir.u8string()},
    };
    for (const auto& [name, value] : names)
        if (const auto at = arg.find(name); at != std::string::npos)
            arg.replace(at, name.size(), value);
    return arg;
}

// Runs gauntry-cli with the limit set for it alone, as a user's ulimit -f sets it, and SIGXFSZ
// at its default (death). What it says goes into a pipe, which no file size limit applies to.
TCliResult RunLimited(const std::vector<std::string>& args, rlim_t limit) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error("no pipe");
    std::vector<char*> argv;
    std::string program = GAUNTRY_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit size{limit, limit};
        std::signal(SIGXFSZ, SIG_DFL);
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::close(pipe[0]);
        if (::setrlimit(RLIMIT_FSIZE, &size) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    TCliResult result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.err.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return result;
}

// ctest lists a row by its name.
void PrintTo(const TLimitRow& row, std::ostream* out) {
    *out << row.name;
}

class CliFileSizeLimitTest : public testing::TestWithParam<TLimitRow> {};

TEST_P(CliFileSizeLimitTest, FailsCleanlyInsteadOfBeingKilled) {
    const TLimitRow& row = GetParam();
    fixtures::TTempDir dir;
    fixtures::WriteFile(dir / "game.gb", fixtures::BuildRom(TGameVersion::Red));
    fixtures::WriteFile(dir / "edits.json",
                        std::vector<std::uint8_t>(PikachuEdits.begin(), PikachuEdits.end()));
    std::vector<std::string> args;
    for (const std::string& arg : row.args)
        args.push_back(Expand(arg, dir.Path()));
    const TFolderState before = Capture(dir.Path());

    const TCliResult run = RunLimited(args, row.limit);

    EXPECT_EQ(run.exitCode, 1) << "(128 + " << SIGXFSZ << " is death by SIGXFSZ)\n" << run.err;
    const std::string named = (dir / row.named).u8string();
    EXPECT_NE(run.err.find("\"" + named + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(DescribeChanges(before, Capture(dir.Path())), "");
    EXPECT_EQ(TemporaryLeftovers(dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, CliFileSizeLimitTest, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
