// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every test of gauntry-cli shares: a folder of its own for ROMs, edits and outputs,
// another for the captured output, and the fixture images.

#include "CliRunner.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace gauntry::clitest {

// The text of a file under tests/cli/snapshots, as the tool must print or write it.
inline std::string Snapshot(const std::string& name) {
    const auto path = std::filesystem::path(GAUNTRY_CLI_SNAPSHOTS) / name;
    EXPECT_TRUE(std::filesystem::exists(path)) << "no snapshot " << path;
    return ReadText(path);
}

class CliTest : public ::testing::Test {
protected:
    // Writes a file into the test's folder and returns its path as the tool takes it (UTF-8).
    std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return files_.Write(name, bytes).u8string();
    }
    std::string PutText(const std::string& name, const std::string& text) const {
        return Put(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string PutRom(TGameVersion version, const std::string& name = "game.gb") const {
        return Put(name, fixtures::BuildRom(version));
    }
    std::string PathOf(const std::string& name) const {
        return (files_ / std::filesystem::u8path(name)).u8string();
    }
    std::vector<std::uint8_t> Bytes(const std::string& path) const {
        return fixtures::ReadFile(std::filesystem::u8path(path));
    }

    TRun Run(const std::vector<std::string>& args) const { return RunCli(args, scratch_.Path()); }
    // With the file at `input` as its standard input.
    TRun RunWithInput(const std::vector<std::string>& args, const std::string& input) const {
        return RunCli(args, scratch_.Path(), false, std::filesystem::u8path(input));
    }
    // Every file in the test's folder, to prove that a failed run created none.
    std::vector<std::string> Files() const { return ListFolder(files_.Path()); }

    fixtures::TTempDir files_;
    fixtures::TTempDir scratch_;
};

} // namespace gauntry::clitest
