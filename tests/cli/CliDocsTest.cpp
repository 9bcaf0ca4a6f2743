// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli's manual page and bash completion as the build wrote them: the page formats
// without a warning from man and names only options the tool takes, and bash, with the
// bash-completion package's helpers, completes what a user types.

#include "CliRunner.h"
#include "ManPageText.h"
#include "cli/CommandLine.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gauntry::clitest::ManSections;
using gauntry::clitest::OptionsNamedIn;
using gauntry::clitest::ReadText;
using gauntry::clitest::RunProgram;
using gauntry::clitest::TRun;
using Names = std::set<std::string>;

const fs::path kDocsDir = GAUNTRY_CLI_DOCS_DIR;
const fs::path kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Every name of every named option of a command (or of the tool itself, for "").
Names OptionsOf(const std::string& command) {
    const gauntry::cli::TCommandLine line;
    const CLI::App* app = command.empty() ? &line.app : line.app.get_subcommand(command);
    Names names;
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_snames())
            names.insert("-" + name);
        for (const std::string& name : option->get_lnames())
            names.insert("--" + name);
    }
    return names;
}

TEST(CliManPage, FormatsWithoutAWarningFromMan) {
    gauntry::fixtures::TTempDir scratch;
    // As lintian reads a page: every warning on, 80 columns, UTF-8.
    const TRun run =
        RunProgram("env",
                   {"LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-E", "UTF-8", "-l",
                    "-Tutf8", "-Z", (kDocsDir / "gauntry-cli.1").string()},
                   scratch.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.out.empty());
}

// Each command's part of the page describes every option the command takes; no part, the
// synopsis and the examples included, names one that it does not take.
TEST(CliManPage, DescribesEachCommandsOptionsAndNoOther) {
    const auto sections = ManSections(ReadText(kDocsDir / "gauntry-cli.1"));
    const gauntry::cli::TCommandLine line;
    Names every = OptionsOf("");
    for (const CLI::App* command : line.app.get_subcommands({})) {
        const std::string name = command->get_name();
        ASSERT_EQ(sections.count("COMMANDS/" + name), 1u) << name;
        EXPECT_EQ(OptionsNamedIn(sections.at("COMMANDS/" + name)), OptionsOf(name)) << name;
        const Names own = OptionsOf(name);
        every.insert(own.begin(), own.end());
    }
    EXPECT_EQ(OptionsNamedIn(sections.at("OPTIONS")), OptionsOf(""));
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "EXAMPLES"}) {
        const Names named = OptionsNamedIn(sections.at(section));
        for (const std::string& option : named)
            EXPECT_EQ(every.count(option), 1u) << option << " in " << section;
    }
}

struct CompletionRow {
    const char* name;
    std::vector<std::string> words; // as bash splits the line; the last is being completed
    std::vector<std::string> offered;
};

void PrintTo(const CompletionRow& row, std::ostream* os) {
    *os << row.name;
}

// What the completion offers for `words`, run as bash runs it on Tab, in a folder holding
// red.gb, edits.json, starters.ips and a folder saves/.
std::vector<std::string> Complete(const std::vector<std::string>& words) {
    gauntry::fixtures::TTempDir folder;
    for (const char* name : {"red.gb", "edits.json", "starters.ips"})
        gauntry::fixtures::WriteFile(folder / name, {});
    fs::create_directory(folder / "saves");
    const char* const script = R"(source "$1" && source "$2" && cd "$3" || exit 90
shift 3
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
# The line as typed: bash splits "--output=x" into "--output" "=" "x", with no blanks between.
COMP_LINE=""
for word in "$@"; do
    [[ -z $COMP_LINE || $word == = || $COMP_LINE == *= ]] || COMP_LINE+=" "
    COMP_LINE+=$word
done
COMP_POINT=${#COMP_LINE}
_gauntry_cli gauntry-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")";
    std::vector<std::string> args = {"--norc",
                                     "-c",
                                     script,
                                     "bash",
                                     kBashCompletion.string(),
                                     (kDocsDir / "gauntry-cli").string(),
                                     folder.Path().string()};
    args.insert(args.end(), words.begin(), words.end());
    const TRun run = RunProgram("bash", args, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> offered;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start)
            offered.push_back(run.out.substr(start, end - start));
    std::sort(offered.begin(), offered.end());
    return offered;
}

class CliCompletion : public testing::TestWithParam<CompletionRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kBashCompletion))
            << "the bash-completion package is missing (scripts/setup installs it)";
    }
};

TEST_P(CliCompletion, OffersWhatTheToolTakesThere) {
    EXPECT_EQ(Complete(GetParam().words), GetParam().offered);
}

const CompletionRow kCompletions[] = {
    {"CommandFromItsStart", {"gauntry-cli", "ap"}, {"apply"}},
    {"EveryCommand", {"gauntry-cli", ""}, {"apply", "export", "pictures", "randomize", "show"}},
    {"ToolOptionsBeforeACommand", {"gauntry-cli", "--"}, {"--help", "--version"}},
    {"CommandOptionAfterItsArguments",
     {"gauntry-cli", "apply", "red.gb", "edits.json", "--d"},
     {"--dry-run"}},
    {"OnlyTheCommandsOwnOptions", {"gauntry-cli", "export", "--"}, {"--help", "--output"}},
    {"FilesAsArguments", {"gauntry-cli", "show", "r"}, {"red.gb"}},
    {"FilesAfterAnOptionThatTakesOne",
     {"gauntry-cli", "apply", "red.gb", "--ips", "st"},
     {"starters.ips"}},
    {"FoldersOnTheWayToAFile", {"gauntry-cli", "export", "red.gb", "-o", "sa"}, {"saves"}},
    {"FilesAfterAnOptionsEqualsSign",
     {"gauntry-cli", "export", "red.gb", "--output", "=", "ed"},
     {"edits.json"}},
    {"NoFileNamesForTheCommand", {"gauntry-cli", "r"}, {"randomize"}},
    {"ValuesThatTheValuesNameLists",
     {"gauntry-cli", "randomize", "red.gb", "--starters", ""},
     {"any", "basic", "three-stage"}},
    {"NothingForANumber", {"gauntry-cli", "randomize", "red.gb", "--seed", ""}, {}},
    {"FoldersAndFilesForPictures", {"gauntry-cli", "pictures", "red.gb", "sa"}, {"saves"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, CliCompletion, testing::ValuesIn(kCompletions),
                         [](const testing::TestParamInfo<CompletionRow>& info) {
                             return std::string(info.param.name);
                         });

// Whatever options a command gains, "-" then Tab offers exactly them.
TEST_F(CliCompletion, OffersEveryOptionOfEachCommand) {
    const gauntry::cli::TCommandLine line;
    for (const CLI::App* command : line.app.get_subcommands({})) {
        const Names offered = [&] {
            const auto list = Complete({"gauntry-cli", command->get_name(), "-"});
            return Names(list.begin(), list.end());
        }();
        EXPECT_EQ(offered, OptionsOf(command->get_name())) << command->get_name();
    }
}

} // namespace
