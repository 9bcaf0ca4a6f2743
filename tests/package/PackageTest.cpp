// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as CPack built it from this build (GAUNTRY_DEB), checked as Debian and
// desktops check one: its files and their modes, its control fields, lintian, the desktop
// entry and AppStream validators, what the desktop files name, and both programs run from
// the package unpacked into a folder of its own.

#include "cli/CliRunner.h"
#include "cli/ManPageText.h"
#include "fixtures/RomFixture.h"

#include "GauntryConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gauntry::clitest::RunProgram;
using gauntry::clitest::TRun;

const std::string kDeb = GAUNTRY_DEB;
const std::string kAppId = GAUNTRY_APP_ID;
const std::vector<std::string> kIconSizes = {"16", "22", "24", "32", "48", "64", "128", "256"};
const std::vector<std::string> kRomTypes = {"application/x-gameboy-rom",
                                            "application/x-gameboy-color-rom"};

// The package unpacked once with dpkg-deb -x, for every test.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<gauntry::fixtures::TTempDir>();
        root_ = std::make_unique<gauntry::fixtures::TTempDir>();
        const TRun unpacked = RunProgram("dpkg-deb", {"-x", kDeb, Root().string()}, Scratch());
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    }
    static void TearDownTestSuite() {
        root_.reset();
        scratch_.reset();
    }

    static const fs::path& Root() { return root_->Path(); }
    static const fs::path& Scratch() { return scratch_->Path(); }

    static TRun Run(const std::string& program, const std::vector<std::string>& args) {
        return RunProgram(program, args, Scratch());
    }

    // A key's value in the desktop entry's main group.
    static std::string DesktopValue(const std::string& key) {
        std::istringstream entry(gauntry::clitest::ReadText(DesktopEntry()));
        for (std::string line; std::getline(entry, line);)
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        return {};
    }

    static fs::path DesktopEntry() {
        return Root() / "usr/share/applications" / (kAppId + ".desktop");
    }
    static fs::path AppStreamFile() {
        return Root() / "usr/share/metainfo" / (kAppId + ".metainfo.xml");
    }

private:
    static std::unique_ptr<gauntry::fixtures::TTempDir> scratch_;
    static std::unique_ptr<gauntry::fixtures::TTempDir> root_;
};

std::unique_ptr<gauntry::fixtures::TTempDir> Package::scratch_;
std::unique_ptr<gauntry::fixtures::TTempDir> Package::root_;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, separator);)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// The files of the manual, docs/, by their paths inside it.
std::vector<fs::path> ManualFiles() {
    std::vector<fs::path> files;
    const fs::path docs = fs::path(GAUNTRY_SOURCE_DIR) / "docs";
    for (const auto& entry : fs::recursive_directory_iterator(docs))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(docs));
    return files;
}

// Every file (folders aside) with its mode and owner, as `dpkg-deb -c` lists them.
TEST_F(Package, HoldsTheExpectedFilesOwnedByRootWithTheirModes) {
    const TRun listing = Run("dpkg-deb", {"-c", kDeb});
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    std::set<std::string> files;
    for (const std::string& line : Lines(listing.out)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(owner, "root/root") << path;
        if (mode[0] == 'd')
            continue;
        files.insert(mode + " " + path);
    }
    std::set<std::string> expected = {
        "-rwxr-xr-x ./usr/bin/gauntry",
        "-rwxr-xr-x ./usr/bin/gauntry-cli",
        "-rw-r--r-- ./usr/share/applications/" + kAppId + ".desktop",
        "-rw-r--r-- ./usr/share/bash-completion/completions/gauntry-cli",
        "-rw-r--r-- ./usr/share/doc/gauntry/changelog.gz",
        "-rw-r--r-- ./usr/share/doc/gauntry/copyright",
        "-rw-r--r-- ./usr/share/man/man1/gauntry-cli.1.gz",
        "-rw-r--r-- ./usr/share/man/man1/gauntry.1.gz",
        "-rw-r--r-- ./usr/share/metainfo/" + kAppId + ".metainfo.xml",
    };
    for (const std::string& size : kIconSizes)
        expected.insert("-rw-r--r-- ./usr/share/icons/hicolor/" + size + "x" + size + "/apps/" +
                        kAppId + ".png");
    for (const fs::path& page : ManualFiles())
        expected.insert("-rw-r--r-- ./usr/share/doc/gauntry/" + page.generic_string());
    EXPECT_EQ(files, expected);
}

// The manual as docs/ holds it, byte for byte, where its pages still find each other.
TEST_F(Package, CarriesTheManualThatTheHelpWindowShows) {
    const std::vector<fs::path> pages = ManualFiles();
    ASSERT_NE(std::find(pages.begin(), pages.end(), fs::path("index.md")), pages.end());
    for (const fs::path& page : pages)
        EXPECT_EQ(gauntry::clitest::ReadText(Root() / "usr/share/doc/gauntry" / page),
                  gauntry::clitest::ReadText(fs::path(GAUNTRY_SOURCE_DIR) / "docs" / page))
            << page;
}

// The version is the project's, and dpkg-shlibdeps found every shared library the
// programs use: none was typed in by hand.
TEST_F(Package, NamesItsVersionAndTheLibrariesItsProgramsUse) {
    const TRun fields = Run("dpkg-deb", {"-f", kDeb, "Package", "Version", "Depends"});
    ASSERT_EQ(fields.exitCode, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: gauntry\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find(std::string("Version: ") + GAUNTRY_VERSION + "\n"), std::string::npos)
        << fields.out;
    for (const char* library : {"libc6 ", "libstdc++6 ", "libqt6core6 ", "libqt6gui6 ",
                                "libqt6widgets6 ", "zlib1g ", "libpng16-16 "})
        EXPECT_NE(fields.out.find(library), std::string::npos) << library << "\n" << fields.out;
}

// Any error or warning fails; the few informational tags are listed in docs/building.md.
TEST_F(Package, PassesLintianWithoutAnErrorOrAWarning) {
    const TRun lintian = Run("lintian", {"--fail-on", "error,warning", kDeb});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out << lintian.err;
    for (const std::string& line : Lines(lintian.out))
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

TEST_F(Package, HasADesktopEntryAndAnAppStreamFileThatValidate) {
    const TRun entry = Run("desktop-file-validate", {DesktopEntry().string()});
    EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
    // Hints are advice; errors and warnings are faults.
    EXPECT_EQ(entry.out.find("error:"), std::string::npos) << entry.out;
    EXPECT_EQ(entry.out.find("warning:"), std::string::npos) << entry.out;

    const TRun appstream = Run("appstreamcli", {"validate", "--no-net", AppStreamFile().string()});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out << appstream.err;
}

// The desktop entry starts an installed program, shows an installed icon and opens the two
// Game Boy ROM types that shared-mime-info knows; the AppStream file says the same, and its
// release is this version.
TEST_F(Package, DesktopFilesNameWhatThePackageInstalls) {
    const std::vector<std::string> exec = Split(DesktopValue("Exec"), ' ');
    ASSERT_EQ(exec, (std::vector<std::string>{"gauntry", "%f"}));
    EXPECT_TRUE(fs::exists(Root() / "usr/bin" / exec[0]));
    // An X11 desktop finds a window's entry by WM_CLASS, which Qt names after the program.
    EXPECT_EQ(DesktopValue("StartupWMClass"), exec[0]);
    EXPECT_EQ(DesktopValue("Icon"), kAppId);
    for (const std::string& size : kIconSizes)
        EXPECT_TRUE(fs::exists(Root() / "usr/share/icons/hicolor" / (size + "x" + size) / "apps" /
                               (kAppId + ".png")))
            << size;
    EXPECT_EQ(Split(DesktopValue("MimeType"), ';'), kRomTypes);
    for (const std::string& type : kRomTypes)
        EXPECT_TRUE(fs::exists("/usr/share/mime/" + type + ".xml"))
            << type << " is not in shared-mime-info's database";

    const std::string metainfo = gauntry::clitest::ReadText(AppStreamFile());
    const auto all = [&](const char* pattern) {
        std::vector<std::string> found;
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(metainfo.begin(), metainfo.end(), re);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    };
    EXPECT_EQ(all("<id>([^<]*)</id>"), std::vector<std::string>{kAppId});
    EXPECT_EQ(all("<launchable type=\"desktop-id\">([^<]*)</launchable>"),
              std::vector<std::string>{kAppId + ".desktop"});
    EXPECT_EQ(all("<mediatype>([^<]*)</mediatype>"), kRomTypes);
    for (const std::string& binary : all("<binary>([^<]*)</binary>"))
        EXPECT_TRUE(fs::exists(Root() / "usr/bin" / binary)) << binary;
    EXPECT_EQ(all("<release version=\"([^\"]*)\""), std::vector<std::string>{GAUNTRY_VERSION});
}

// Free software, and said so wherever a distribution looks: the copyright file gives Gauntry!'s
// own files the GPL, version 3 or later, and keeps the licences of what is compiled in (the
// carried font among them); the AppStream file names the same licence.
TEST_F(Package, NamesItsLicenceWhereADistributionLooks) {
    const std::string copyright =
        gauntry::clitest::ReadText(Root() / "usr/share/doc/gauntry/copyright");
    std::map<std::string, std::string> licenceOf; // "Files:" pattern -> "License:" short name
    const std::regex stanza("Files: ([^\n]*)\nCopyright: [^\n]*(?:\n [^\n]*)*\nLicense: ([^\n]*)");
    for (auto it = std::sregex_iterator(copyright.begin(), copyright.end(), stanza);
         it != std::sregex_iterator(); ++it)
        licenceOf[(*it)[1]] = (*it)[2];
    EXPECT_EQ(licenceOf, (std::map<std::string, std::string>{{"*", "GPL-3+"},
                                                             {"CLI/*", "BSD-3-clause"},
                                                             {"nlohmann/*", "Expat"},
                                                             {"libpng/*", "libpng-2.0"},
                                                             {"Carlito-Regular.ttf", "OFL-1.1"}}))
        << copyright;
    for (const char* text :
         {"\nLicense: GPL-3+\n This program is free software", "/usr/share/common-licenses/GPL-3",
          "\nLicense: OFL-1.1\n", "SIL OPEN FONT LICENSE Version 1.1"})
        EXPECT_NE(copyright.find(text), std::string::npos) << text;

    const std::string metainfo = gauntry::clitest::ReadText(AppStreamFile());
    EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<metadata_license>FSFAP</metadata_license>"), std::string::npos);
}

TEST_F(Package, ProgramsRunFromTheUnpackedFolder) {
    const std::string cli = (Root() / "usr/bin/gauntry-cli").string();
    const TRun version = Run(cli, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string("gauntry-cli (") + GAUNTRY_PRODUCT_NAME + ") " +
                               GAUNTRY_VERSION + "\n" + GAUNTRY_LICENCE_LINE + "\n");

    gauntry::fixtures::TTempDir folder;
    const fs::path rom =
        folder.Write("red.gb", gauntry::fixtures::BuildRom(gauntry::TGameVersion::Red));
    const TRun show = Run(cli, {"show", rom.string()});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(show.out.rfind("Game: Pokémon Red\nStarters: Charmander, Squirtle, Bulbasaur\n", 0),
              0u)
        << show.out;

    const TRun editor = Run((Root() / "usr/bin/gauntry").string(), {"--version"});
    EXPECT_EQ(editor.exitCode, 0) << editor.err;
    EXPECT_EQ(editor.out, std::string(GAUNTRY_PRODUCT_NAME) + " " + GAUNTRY_VERSION + "\n" +
                              GAUNTRY_LICENCE_LINE + "\n");
}

// gauntry(1) is written by hand: its entries are the options that gauntry --help lists.
TEST_F(Package, EditorManualPageDescribesTheOptionsOfItsHelp) {
    const TRun page = Run("gzip", {"-dc", (Root() / "usr/share/man/man1/gauntry.1.gz").string()});
    ASSERT_EQ(page.exitCode, 0) << page.err;
    const TRun help = Run((Root() / "usr/bin/gauntry").string(), {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    using namespace gauntry::clitest;
    const auto sections = ManSections(page.out);
    ASSERT_EQ(sections.count("OPTIONS"), 1u);
    const std::string labels = EntryLabels(sections.at("OPTIONS"));
    EXPECT_EQ(OptionsNamedIn(labels), OptionsNamedIn(help.out)) << labels << help.out;
    EXPECT_NE(labels.find("ROM"), std::string::npos);
    EXPECT_NE(help.out.find("[ROM]"), std::string::npos);
}

} // namespace
