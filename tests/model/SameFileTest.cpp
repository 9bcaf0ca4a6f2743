// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SameFile.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace gauntry;
namespace fs = std::filesystem;

namespace {

// Whether the folder takes two names that differ only in case for one, found out the way a
// user would: make one, look for the other.
bool FoldsCase(const fixtures::TTempDir& dir) {
    // Asks the folder itself rather than the platform, since one system can hold file systems of
    // both kinds. The probe must be gone before the return, so that each row starts from an empty
    // folder.
    const fs::path probe = dir.Write("case-probe", {});
    const bool folds = fs::exists(dir / "CASE-PROBE");
    fs::remove(probe);
    return folds;
}

// Carries two answers because the folder decides which one holds. For names that differ only in
// case they are false and true; for every other row the two are equal.
struct TSameFileRow {
    const char* name;
    std::vector<std::string> files; // made before the check; a name ending in / is a folder
    std::string a;
    std::string b;
    bool sameWhereCaseIsKept;
    bool sameWhereCaseIsIgnored;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the row's namespace.
// Without it a failure would show the row's raw bytes.
void PrintTo(const TSameFileRow& row, std::ostream* out) {
    *out << row.name;
}

class SameFileTest : public testing::TestWithParam<TSameFileRow> {};

TEST_P(SameFileTest, AnswersAsTheFoldersFileSystem) {
    const TSameFileRow& row = GetParam();
    fixtures::TTempDir dir;
    const bool folds = FoldsCase(dir);
    for (const std::string& file : row.files) {
        // Entries are made in the order listed, so a folder must come before anything inside it. A
        // name may not be empty, as back() needs a last character.
        if (file.back() == '/')
            fs::create_directory(dir / fs::u8path(file));
        else
            dir.Write(file, fixtures::ShortRom(400));
    }
    // Joining does not tidy the path: "sub/../new.gb" reaches SameFile with its dots, which it has
    // to resolve itself. The strings are UTF-8, hence u8path and not the narrow constructor, which
    // reads the system's code page on Windows.
    const std::string a = (dir / fs::u8path(row.a)).u8string();
    const std::string b = (dir / fs::u8path(row.b)).u8string();
    const bool expected = folds ? row.sameWhereCaseIsIgnored : row.sameWhereCaseIsKept;
    EXPECT_EQ(SameFile(a, b), expected) << (folds ? "case ignored" : "case kept");
    // The answer may not depend on the order. In CaseOneThere only one spelling exists where case
    // is kept, so the two calls take a different path first.
    EXPECT_EQ(SameFile(b, a), expected) << (folds ? "case ignored" : "case kept");
}

// The rows with no files matter most: with nothing on disk to identify, the answer must come from
// the names and the folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, SameFileTest,
    testing::Values(
        TSameFileRow{"OneNameNotThereYet", {}, "new.gb", "new.gb", true, true},
        TSameFileRow{"DotDot", {"sub/"}, "sub/../new.gb", "new.gb", true, true},
        TSameFileRow{"OtherName", {}, "new.gb", "new.gbc", false, false},
        TSameFileRow{"TwoFiles", {"a.gb", "b.gb"}, "a.gb", "b.gb", false, false},
        TSameFileRow{"CaseNeitherThere", {}, "new.gb", "NEW.GB", false, true},
        TSameFileRow{"CaseOneThere", {"new.gb"}, "new.gb", "NEW.GB", false, true},
        TSameFileRow{"CaseOfAFolderNotThereYet", {}, "Out/new.gb", "OUT/NEW.GB", false, true},
        TSameFileRow{"CaseLatin",
                     {},
                     "Pok\xC3\xA9mon R\xC3\xB6t.gb",
                     "POK\xC3\x89MON R\xC3\x96T.GB",
                     false,
                     true},
        TSameFileRow{"CaseCyrillic",
                     {"\xD0\x9F\xD0\xBE\xD0\xBA\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xBD.gb"},
                     "\xD0\x9F\xD0\xBE\xD0\xBA\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xBD.gb",
                     "\xD0\x9F\xD0\x9E\xD0\x9A\xD0\x95\xD0\x9C\xD0\x9E\xD0\x9D.GB",
                     false,
                     true},
        TSameFileRow{"CjkSameName", {}, "\xE8\xB5\xA4.gb", "\xE8\xB5\xA4.gb", true, true},
        TSameFileRow{"CjkOtherName", {}, "\xE8\xB5\xA4.gb", "\xE9\x9D\x92.gb", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SameFile, ALinkAndItsTargetAreOneFile) {
    fixtures::TTempDir dir;
    fs::create_directory(dir / "games");
    dir.Write("games/game.gb", fixtures::ShortRom(400));
    // The target is relative to the folder that holds the link, so it reads games/game.gb and not
    // a path from the working directory. Making links can need a privilege on Windows, so a
    // failure skips the test.
    if (!fixtures::MakeSymlink(fs::path("games") / "game.gb", dir / "link.gb"))
        GTEST_SKIP() << "cannot make a symbolic link here";
    EXPECT_TRUE(SameFile((dir / "link.gb").u8string(), (dir / "games" / "game.gb").u8string()));
    // Here one path exists through the link and the other does not exist at all; the answer must
    // still be a plain false.
    EXPECT_FALSE(SameFile((dir / "link.gb").u8string(), (dir / "games" / "other.gb").u8string()));
    // Before its target: Wine cannot remove a Unix link that leads nowhere.
    fs::remove(dir / "link.gb");
}

struct TNameRow {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

void PrintTo(const TNameRow& row, std::ostream* out) {
    *out << row.name;
}

class SameNameIgnoringCaseTest : public testing::TestWithParam<TNameRow> {};

// On Windows the system compares; elsewhere the simple folding must agree with it.
TEST_P(SameNameIgnoringCaseTest, FoldsCaseAsWindowsDoes) {
    // No folder takes part, so a row needs one expected answer. Both orders are asked because
    // folding only one side would pass some rows one way round.
    EXPECT_EQ(SameNameIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
    EXPECT_EQ(SameNameIgnoringCase(GetParam().b, GetParam().a), GetParam().same);
}

// LatinExtended mixes capitals and small letters in both names. In Greek the capital omega is CE
// A9 and the small one CF 89, so folding must work on whole characters: the lead byte changes too.
INSTANTIATE_TEST_SUITE_P(
    Names, SameNameIgnoringCaseTest,
    testing::Values(
        TNameRow{"Ascii", "Red Edit.gb", "rED eDIT.GB", true},
        TNameRow{"AsciiOtherLetter", "red.gb", "rex.gb", false},
        TNameRow{"Longer", "red.gb", "red.gbc", false},
        TNameRow{"Latin1", "Pok\xC3\xA9mon R\xC3\xB6t \xC3\x86",
                 "POK\xC3\x89MON R\xC3\x96T \xC3\xA6", true},
        TNameRow{"LatinExtended", "\xC5\x81\xC3\xB3\xC4\x91\xC5\xBA",
                 "\xC5\x82\xC3\x93\xC4\x90\xC5\xB9", true},
        TNameRow{"Greek", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
                 "\xCF\x89\xCE\x9C\xCE\x88\xCE\x93\xCE\x91", true},
        TNameRow{"Cyrillic",
                 "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xA1\xD0\xB8\xD0\xBD\xD0\xB8\xD0\xB9",
                 "\xD1\x91\xD0\x9B\xD0\x9A\xD0\x90 \xD1\x81\xD0\x98\xD0\x9D\xD0\x98\xD0\x99", true},
        TNameRow{"FullWidth", "\xEF\xBC\xA1", "\xEF\xBD\x81", true},
        TNameRow{"CjkHasNoCase", "\xE8\xB5\xA4", "\xE9\x9D\x92", false},
        // Neither folds the sharp s into two letters.
        TNameRow{"SharpSStays",
                 "stra\xC3\x9F"
                 "e",
                 "STRASSE", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
