// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Save, Save As and Export Patch under a limit on the size of the files the
// process may write (ulimit -f). The program ignores SIGXFSZ as the application does (see
// WindowTestMain.cpp), so the write fails: the error names the file and the reason, never the
// confirmation; the file and its folder are as they were, no temporary file is left, and the
// edits stay for a Save once the limit is gone.

#include "FolderState.h"
#include "WindowDriver.h"

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

// The limit while it lives, for this process only; the test's own files are written outside it.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
};

enum class TCommand { Save, SaveAs, ExportPatch };

struct TLimitRow {
    const char* name;
    TCommand command;
    const char* named; // the file that cannot be written
    rlim_t limit;
};

// Half the 1 MiB ROM fits, so its write is cut off in the middle; a patch is small, so nothing
// at all may be written for it.
const TLimitRow Rows[] = {
    {"Save", TCommand::Save, "game.gb", fixtures::RomSize / 2},
    {"SaveAs", TCommand::SaveAs, "copy.gb", fixtures::RomSize / 2},
    {"ExportIpsPatch", TCommand::ExportPatch, "edits.ips", 0},
    {"ExportBpsPatch", TCommand::ExportPatch, "edits.bps", 0},
};

void RunCommand(TWindow& w, const TLimitRow& row, const fs::path& folder) {
    const QString path = PathText(folder / row.named);
    switch (row.command) {
    case TCommand::Save:
        w.Save();
        break;
    case TCommand::SaveAs:
        w.dialogs.saveRomPaths.push_back(path);
        w.frmMain->mnuSaveAsClick();
        break;
    case TCommand::ExportPatch:
        w.dialogs.patchPaths.push_back(path);
        w.frmMain->mnuExportPatchClick();
        break;
    }
}

// ctest lists a row by its name.
void PrintTo(const TLimitRow& row, std::ostream* out) {
    *out << row.name;
}

class WindowFileSizeLimitTest : public ::testing::TestWithParam<TLimitRow> {};

TEST_P(WindowFileSizeLimitTest, FailsCleanlyKeepsTheEditsAndWritesOnceTheLimitIsGone) {
    const TLimitRow& row = GetParam();
    fixtures::TTempDir folder;
    const fs::path rom = folder / "game.gb";
    const std::vector<std::uint8_t> original = fixtures::BuildRom(TGameVersion::Red);
    fixtures::WriteFile(rom, original);
    TWindow w;
    w.Open(rom);
    ASSERT_TRUE(w.frmMain->Image().has_value());
    w.SetFirstBattleLevel(42);
    const TFolderState before = Capture(folder.Path());

    {
        const TFileSizeLimit limit(row.limit);
        ASSERT_TRUE(limit.Set());
        RunCommand(w, row, folder.Path());
    }

    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    const TMessage& error = w.dialogs.shown[0];
    EXPECT_EQ(error.kind, TMessage::Kind::Error) << error.text.toStdString();
    EXPECT_TRUE(
        error.text.contains(QLatin1Char('"') + PathText(folder / row.named) + QLatin1Char('"')))
        << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(QStringLiteral("File too large"))) << error.text.toStdString();
    EXPECT_EQ(DescribeChanges(before, Capture(folder.Path())), "");
    EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});
    EXPECT_EQ(w.FirstBattleLevel(), 42);

    w.dialogs.shown.clear();
    RunCommand(w, row, folder.Path());
    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.dialogs.shown[0].kind, TMessage::Kind::Information)
        << w.dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(fs::exists(folder / row.named));
    EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowFileSizeLimitTest, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
