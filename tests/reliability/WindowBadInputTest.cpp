// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input for the main window: odd files and paths chosen in File, Open ROM..., and files
// that change under the window between Open and Save. Each row must end with a message that
// names the file and the reason, or with the right result; the window must stay as it was
// when it cannot go on, keep the user's edits when a save fails, and write nowhere else.

#include "FolderState.h"
#include "WindowDriver.h"

#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gauntry;
using namespace gauntry::reliability;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;
using Kind = TMessage::Kind;

const QString InvalidRom =
    QStringLiteral("Invalid ROM. Please select a Pok\u00E9mon Red, Blue or Yellow ROM.");

std::string Text(const QString& text) {
    return text.toStdString();
}

fs::path PutRed(const fs::path& path) {
    fixtures::WriteFile(path, fixtures::BuildRom(TGameVersion::Red));
    return path;
}

// ---- Open ------------------------------------------------------------------------------------

enum class TOpened {
    Error,   // a message naming the file and why; the window exactly as before
    Refused, // readable, but no known game: the window's own refusal
    Accepted,
};

struct TOpenRow {
    const char* name;
    fs::path (*make)(const fs::path& folder); // the path chosen in the dialog
    TOpened outcome;
    const char* reason; // of an error
};

const TOpenRow OpenRows[] = {
    {"EmptyFile",
     [](const fs::path& f) {
         fixtures::WriteFile(f / "empty.gb", {});
         return f / "empty.gb";
     },
     TOpened::Refused, nullptr},
    {"File316BytesShortOfTheVersionByte",
     [](const fs::path& f) {
         fixtures::WriteFile(f / "short.gb", fixtures::ShortRom(316, 0x52));
         return f / "short.gb";
     },
     TOpened::Refused, nullptr},
    // The version byte names Red: the file is opened; no site is inside it.
    {"File317BytesEndingInRedsVersionByte",
     [](const fs::path& f) {
         fixtures::WriteFile(f / "short.gb", fixtures::ShortRom(317, 0x52));
         return f / "short.gb";
     },
     TOpened::Accepted, nullptr},
    // Refused from its size before any read: no file is read past the largest cartridge.
    {"SparseFileOneByteOverTheLimit",
     [](const fs::path& f) {
         fixtures::WriteFile(f / "huge.gb", {});
         fs::resize_file(f / "huge.gb", RomReadLimit.bytes + 1);
         return f / "huge.gb";
     },
     TOpened::Error, "it is 8.0 MiB (8388609 bytes), larger than any Game Boy ROM (at most 8 MiB)"},
    {"RomAsLargeAsTheLimit",
     [](const fs::path& f) {
         PutRed(f / "large.gb");
         fs::resize_file(f / "large.gb", RomReadLimit.bytes);
         return f / "large.gb";
     },
     TOpened::Accepted, nullptr},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "game.gb");
         return f / "game.gb";
     },
     TOpened::Error, "it is a folder, not a file"},
    {"MissingPath", [](const fs::path& f) { return f / "missing.gb"; }, TOpened::Error,
     "No such file or directory"},
    {"LinkToAMissingFile",
     [](const fs::path& f) {
         fs::create_symlink("missing.gb", f / "link.gb");
         return f / "link.gb";
     },
     TOpened::Error, "No such file or directory"},
    {"NameWithSpacesAndAccents",
     [](const fs::path& f) {
         return PutRed(f / fs::u8path("Pok\xC3\xA9mon R\xC3\xB6m (copy).gb"));
     },
     TOpened::Accepted, nullptr},
    {"LinkToARom",
     [](const fs::path& f) {
         PutRed(f / "red.gb");
         fs::create_symlink("red.gb", f / "link.gb");
         return f / "link.gb";
     },
     TOpened::Accepted, nullptr},
};

// ctest lists a row by its name.
void PrintTo(const TOpenRow& row, std::ostream* out) {
    *out << row.name;
}

class WindowOpenTest : public ::testing::TestWithParam<TOpenRow> {};

TEST_P(WindowOpenTest, AnswersClearlyAndWritesNothing) {
    const TOpenRow& row = GetParam();
    fixtures::TTempDir folder;
    fixtures::TTempDir before;
    TWindow w;
    // A ROM is open already, so that an Open that fails can be seen to change nothing.
    const fs::path blue = before / "blue.gb";
    fixtures::WriteFile(blue, fixtures::BuildRom(TGameVersion::Blue));
    w.Open(blue);
    ASSERT_EQ(w.frmMain->VersionName(), QStringLiteral("Pok\u00E9mon Blue"));
    w.dialogs.shown.clear();
    const QStringList stateBefore = w.State();

    const fs::path chosen = row.make(folder.Path());
    const TFolderState filesBefore = Capture(folder.Path());
    const TFolderState blueBefore = Capture(before.Path());
    w.Open(chosen);

    const auto errors = w.dialogs.Shown(Kind::Error);
    switch (row.outcome) {
    case TOpened::Error:
        ASSERT_EQ(w.dialogs.shown.size(), 1u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].text.contains(QLatin1Char('"') + PathText(chosen) + QLatin1Char('"')))
            << Text(errors[0].text);
        EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8(row.reason))) << Text(errors[0].text);
        EXPECT_EQ(w.State(), stateBefore);
        break;
    case TOpened::Refused:
        ASSERT_EQ(w.dialogs.shown.size(), 1u);
        EXPECT_EQ(w.dialogs.shown[0].kind, Kind::Warning);
        EXPECT_EQ(w.dialogs.shown[0].text, InvalidRom);
        EXPECT_FALSE(w.frmMain->Image().has_value());
        EXPECT_EQ(w.frmMain->StatusPanel(2)->text(), QStringLiteral("Invalid ROM"));
        break;
    case TOpened::Accepted:
        EXPECT_TRUE(errors.empty()) << Text(errors[0].text);
        // A warning about the layout is the only message such a file may bring.
        for (const TMessage& warning : w.dialogs.Shown(Kind::Warning))
            EXPECT_TRUE(warning.text.contains(QStringLiteral("does not have the layout")))
                << Text(warning.text);
        ASSERT_TRUE(w.frmMain->Image().has_value());
        EXPECT_EQ(w.frmMain->Image()->Bytes(), fixtures::ReadFile(chosen));
        EXPECT_EQ(w.frmMain->VersionName(), QStringLiteral("Pok\u00E9mon Red"));
        EXPECT_EQ(w.frmMain->RomPath(), PathText(chosen));
        break;
    }
    EXPECT_EQ(DescribeChanges(filesBefore, Capture(folder.Path())), "");
    EXPECT_EQ(DescribeChanges(blueBefore, Capture(before.Path())), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowOpenTest, ::testing::ValuesIn(OpenRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Save, after the file changed under the window -------------------------------------------

// Written, or refused with an error; or, where the file is no longer the one opened, kept
// apart: a warning, then Save asks before it writes there again (a file that is gone, Yes) or
// asks for another place (cancelled).
enum class TSaved { Written, Refused, WrittenOnceAsked, KeptApart };

struct TSaveRow {
    const char* name;
    fs::path (*make)(const fs::path& folder); // the path opened: a Red ROM, or a link to one
    void (*meddle)(const fs::path& rom);      // what happens to it after Open
    TSaved outcome;
    const char* reason;                // of a refusal
    void (*mend)(const fs::path& rom); // puts things right for a second Save
    const char* written;               // the entry that a save writes
};

fs::path RedGame(const fs::path& f) {
    return PutRed(f / "game.gb");
}

const TSaveRow SaveRows[] = {
    // Tests run as root, whom file permissions do not stop: the write bits alone must.
    {"MadeReadOnlyAfterOpen", RedGame,
     [](const fs::path& rom) { fs::permissions(rom, fs::perms(0444)); }, TSaved::Refused,
     "the file is read-only", [](const fs::path& rom) { fs::permissions(rom, fs::perms(0644)); },
     "game.gb"},
    // Another program removed it: written anew once the user says so.
    {"DeletedAfterOpen", RedGame, [](const fs::path& rom) { fs::remove(rom); },
     TSaved::WrittenOnceAsked, "is no longer there", nullptr, "game.gb"},
    {"ReplacedByAFolderAfterOpen", RedGame,
     [](const fs::path& rom) {
         fs::remove(rom);
         fs::create_directory(rom);
     },
     TSaved::KeptApart, "it is a folder, not a file", [](const fs::path& rom) { fs::remove(rom); },
     "game.gb"},
    // The link stays a link; the file it names takes the edits.
    {"LinkToARom",
     [](const fs::path& f) {
         PutRed(f / "red.gb");
         fs::create_symlink("red.gb", f / "link.gb");
         return f / "link.gb";
     },
     [](const fs::path&) {}, TSaved::Written, nullptr, nullptr, "red.gb"},
    {"NameWithSpacesAndAccents",
     [](const fs::path& f) {
         return PutRed(f / fs::u8path("Pok\xC3\xA9mon R\xC3\xB6m (copy).gb"));
     },
     [](const fs::path&) {}, TSaved::Written, nullptr, nullptr,
     "Pok\xC3\xA9mon R\xC3\xB6m (copy).gb"},
};

// The Red fixture with the one edit every row makes: level 42 in the first battle, case 1.
TBytes EditedRed() {
    TBytes bytes = fixtures::BuildRom(TGameVersion::Red);
    bytes[FirstBattleLevelSite] = 42;
    return bytes;
}

// ctest lists a row by its name.
void PrintTo(const TSaveRow& row, std::ostream* out) {
    *out << row.name;
}

class WindowSaveTest : public ::testing::TestWithParam<TSaveRow> {};

TEST_P(WindowSaveTest, WritesTheEditsOrKeepsThemAndTheFile) {
    const TSaveRow& row = GetParam();
    fixtures::TTempDir folder;
    const fs::path rom = row.make(folder.Path());
    const fs::path written = folder / fs::u8path(row.written);
    TWindow w;
    w.Open(rom);
    ASSERT_TRUE(w.dialogs.shown.empty()) << Text(w.dialogs.shown[0].text);
    w.SetFirstBattleLevel(42);
    row.meddle(rom);
    const TFolderState before = Capture(folder.Path());

    w.dialogs.answers = {true};
    w.Save();

    const std::size_t shown = row.outcome == TSaved::WrittenOnceAsked ? 3 : 1;
    ASSERT_EQ(w.dialogs.shown.size(), shown) << Text(w.dialogs.shown[0].text);
    if (shown > 1) {
        EXPECT_EQ(w.dialogs.shown[0].kind, Kind::Warning);
        EXPECT_TRUE(w.dialogs.shown[0].text.contains(QString::fromUtf8(row.reason)))
            << Text(w.dialogs.shown[0].text);
        EXPECT_EQ(w.dialogs.shown[1].kind, Kind::Question);
    }
    const TMessage& message = w.dialogs.shown.back();
    if (row.outcome == TSaved::Written || row.outcome == TSaved::WrittenOnceAsked) {
        EXPECT_EQ(message.kind, Kind::Information) << Text(message.text);
        EXPECT_EQ(fixtures::ReadFile(written), EditedRed());
        if (fs::is_symlink(fs::symlink_status(rom))) {
            EXPECT_EQ(fs::read_symlink(rom), fs::path(row.written));
        }
        TFolderState after = Capture(folder.Path());
        after.erase(row.written);
        TFolderState expected = before;
        expected.erase(row.written);
        EXPECT_EQ(DescribeChanges(expected, after), "");
        EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});
        return;
    }

    // Refused: the error (or kept apart: the warning), never the confirmation; the file and
    // the folder as they were.
    EXPECT_EQ(message.kind, row.outcome == TSaved::KeptApart ? Kind::Warning : Kind::Error);
    EXPECT_TRUE(message.text.contains(QLatin1Char('"') + PathText(rom) + QLatin1Char('"')))
        << Text(message.text);
    EXPECT_TRUE(message.text.contains(QString::fromUtf8(row.reason))) << Text(message.text);
    EXPECT_EQ(DescribeChanges(before, Capture(folder.Path())), "");
    EXPECT_EQ(TemporaryLeftovers(folder.Path()), std::vector<std::string>{});

    // The edit is still in the window, and a second Save writes it once the file can be.
    EXPECT_EQ(w.FirstBattleLevel(), 42);
    row.mend(rom);
    w.dialogs.shown.clear();
    w.dialogs.answers = {true};
    w.Save();
    ASSERT_FALSE(w.dialogs.shown.empty());
    EXPECT_EQ(w.dialogs.shown.back().kind, Kind::Information) << Text(w.dialogs.shown[0].text);
    EXPECT_EQ(fixtures::ReadFile(written), EditedRed());
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowSaveTest, ::testing::ValuesIn(SaveRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
