// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows resources, proven on any machine: the .rc that the build configures is
// compiled with a cross resource compiler (a ctest fixture does that), and this program
// reads the .res it produced. It checks the version information table, the MAINICON icon
// group and the manifest.
//
// Usage: windows_resources_tests <gauntry.res>
// Without an argument there is no resource compiler on this machine: the program says so
// and exits with 77, which ctest reports as skipped.

#include "fixtures/RomFixture.h"

#include "GauntryConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using gauntry::fixtures::ReadFile;

fs::path gResFile;

std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{Le16(b, at)} | std::uint32_t{Le16(b, at + 2)} << 16;
}

std::size_t Align4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

// Resource texts here are plain ASCII, so a UTF-16LE code unit maps to one char; anything
// else shows up as '?', which no expected value contains.
std::string Utf16At(const Bytes& b, std::size_t& at, std::size_t maxUnits = SIZE_MAX) {
    std::string text;
    for (std::size_t i = 0; i < maxUnits; ++i) {
        const std::uint16_t unit = Le16(b, at);
        at += 2;
        if (unit == 0)
            break;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// A resource type or name: a number, or a text.
struct ResId {
    std::optional<std::uint16_t> number;
    std::string text;

    bool operator==(std::uint16_t n) const { return number == n; }
    bool operator==(const std::string& t) const { return !number && text == t; }
};

ResId ReadResId(const Bytes& b, std::size_t& at) {
    if (Le16(b, at) == 0xFFFF) {
        ResId id{Le16(b, at + 2), {}};
        at += 4;
        return id;
    }
    return ResId{std::nullopt, Utf16At(b, at)};
}

struct Resource {
    ResId type;
    ResId name;
    Bytes data;
};

// The .res format: each entry is a header (data size, header size, type, name, then fixed
// fields) followed by its data, both padded to 4 bytes. The first entry is an empty marker.
std::vector<Resource> ReadRes(const Bytes& file) {
    std::vector<Resource> resources;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::uint32_t dataSize = Le32(file, at);
        const std::uint32_t headerSize = Le32(file, at + 4);
        std::size_t field = at + 8;
        Resource resource{ReadResId(file, field), ReadResId(file, field), {}};
        const std::size_t data = at + headerSize;
        if (data + dataSize > file.size())
            throw std::runtime_error("resource data runs past the end of the .res file");
        resource.data.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                             file.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        if (dataSize > 0)
            resources.push_back(std::move(resource));
        at = Align4(data + dataSize);
    }
    return resources;
}

const Resource* Find(const std::vector<Resource>& all, std::uint16_t type, const ResId& name) {
    for (const Resource& r : all)
        if (r.type == type && (name.number ? r.name == *name.number : r.name == name.text))
            return &r;
    return nullptr;
}

// One node of the version information tree: key, value and children.
struct VersionNode {
    std::string key;
    std::uint16_t type = 0; // 1: the value is text
    Bytes value;
    std::string text;
    std::vector<VersionNode> children;
};

VersionNode ReadVersionNode(const Bytes& b, std::size_t at) {
    const std::size_t end = at + Le16(b, at);
    const std::uint16_t valueLength = Le16(b, at + 2);
    VersionNode node;
    node.type = Le16(b, at + 4);
    std::size_t cursor = at + 6;
    node.key = Utf16At(b, cursor);
    cursor = Align4(cursor);
    // The value's length counts characters for text and bytes otherwise.
    const std::size_t valueBytes = node.type == 1 ? valueLength * 2u : valueLength;
    node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(cursor),
                      b.begin() + static_cast<std::ptrdiff_t>(cursor + valueBytes));
    if (node.type == 1 && valueLength > 0) {
        std::size_t textAt = cursor;
        node.text = Utf16At(b, textAt, valueLength);
    }
    cursor = Align4(cursor + valueBytes);
    while (cursor < end) {
        node.children.push_back(ReadVersionNode(b, cursor));
        cursor = Align4(cursor + Le16(b, cursor));
    }
    return node;
}

const VersionNode* Child(const VersionNode& parent, const std::string& key) {
    for (const VersionNode& child : parent.children)
        if (child.key == key)
            return &child;
    return nullptr;
}

class WindowsResources : public testing::Test {
protected:
    void SetUp() override { resources = ReadRes(ReadFile(gResFile)); }
    std::vector<Resource> resources;
};

constexpr std::uint16_t kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16, kRtManifest = 24;

TEST_F(WindowsResources, FixedVersionIs1100WithZeroFlagsOsAndType) {
    const Resource* version = Find(resources, kRtVersion, ResId{1, {}});
    ASSERT_NE(version, nullptr);
    const VersionNode root = ReadVersionNode(version->data, 0);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    ASSERT_EQ(root.value.size(), 52u) << "VS_FIXEDFILEINFO";
    const Bytes& fixed = root.value;
    EXPECT_EQ(Le32(fixed, 0), 0xFEEF04BDu) << "signature";
    EXPECT_EQ(Le32(fixed, 8), 0x00010001u) << "file version 1.1";
    EXPECT_EQ(Le32(fixed, 12), 0x00000000u) << "file version .0.0";
    EXPECT_EQ(Le32(fixed, 16), 0x00010001u) << "product version 1.1";
    EXPECT_EQ(Le32(fixed, 20), 0x00000000u) << "product version .0.0";
    EXPECT_EQ(Le32(fixed, 24), 0u) << "flags mask";
    EXPECT_EQ(Le32(fixed, 28), 0u) << "flags";
    EXPECT_EQ(Le32(fixed, 32), 0u) << "operating system";
    EXPECT_EQ(Le32(fixed, 36), 0u) << "file type";
}

// The one string table, UK English in Unicode, holds exactly these keys and values.
TEST_F(WindowsResources, StringTable080904B0HoldsExactlyTheListedValues) {
    const Resource* version = Find(resources, kRtVersion, ResId{1, {}});
    ASSERT_NE(version, nullptr);
    const VersionNode root = ReadVersionNode(version->data, 0);
    const VersionNode* strings = Child(root, "StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const VersionNode& table = strings->children.front();
    EXPECT_EQ(table.key, "080904B0");

    const std::map<std::string, std::string> expected = {
        {"FileVersion", GAUNTRY_VERSION},
        {"ProductVersion", GAUNTRY_VERSION},
        {"ProductName", "Gauntry!"},
        {"CompanyName", "Tarnmoor Tools"},
        {"FileDescription", "A tool to edit the starter Pokemon and rival battles in first "
                            "generation Pokemon ROMs."},
        {"LegalCopyright", GAUNTRY_COPYRIGHT_PLAIN},
        {"Comments", ""},
        {"InternalName", ""},
        {"LegalTrademarks", ""},
        {"OriginalFilename", ""},
    };
    std::map<std::string, std::string> actual;
    for (const VersionNode& entry : table.children)
        actual[entry.key] = entry.text;
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual["LegalCopyright"].find("\xC2\xA9"), std::string::npos) << "no (c) sign";
}

TEST_F(WindowsResources, TranslationIsUkEnglishUnicode) {
    const Resource* version = Find(resources, kRtVersion, ResId{1, {}});
    ASSERT_NE(version, nullptr);
    const VersionNode root = ReadVersionNode(version->data, 0);
    const VersionNode* vars = Child(root, "VarFileInfo");
    ASSERT_NE(vars, nullptr);
    const VersionNode* translation = Child(*vars, "Translation");
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->value, (Bytes{0x09, 0x08, 0xB0, 0x04}));
}

// The icon group MAINICON names one 64 x 64, 24-bit image, and that image is the .ico's.
TEST_F(WindowsResources, MainIconGroupCarriesTheIconFileImage) {
    const Resource* group = Find(resources, kRtGroupIcon, ResId{std::nullopt, "MAINICON"});
    ASSERT_NE(group, nullptr);
    const Bytes& g = group->data;
    ASSERT_EQ(g.size(), 6u + 14u) << "GRPICONDIR with one entry";
    EXPECT_EQ(Le16(g, 2), 1) << "type: icon";
    EXPECT_EQ(Le16(g, 4), 1) << "image count";
    EXPECT_EQ(g[6], 64);
    EXPECT_EQ(g[7], 64);
    EXPECT_EQ(Le16(g, 12), 24) << "bits per pixel";

    const Bytes ico = ReadFile(fs::path(GAUNTRY_SOURCE_DIR) / "app/MAINICON.ico");
    const Bytes image(ico.begin() + 22, ico.end());
    EXPECT_EQ(Le32(g, 14), image.size());
    const Resource* icon = Find(resources, kRtIcon, ResId{Le16(g, 18), {}});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->data, image);
}

TEST_F(WindowsResources, ManifestIsResourceOneWithTheFileContents) {
    const Resource* manifest = Find(resources, kRtManifest, ResId{1, {}});
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->data, ReadFile(GAUNTRY_MANIFEST_FILE));
}

// The editor's own identity and version, not the template's, and paths past 260 characters.
TEST_F(WindowsResources, ManifestNamesTheEditorAndIsLongPathAware) {
    const Resource* manifest = Find(resources, kRtManifest, ResId{1, {}});
    ASSERT_NE(manifest, nullptr);
    const std::string text(manifest->data.begin(), manifest->data.end());
    for (const char* part :
         {R"(<assemblyIdentity version="1.1.0.0" processorArchitecture="*" )"
          R"(name="TarnmoorTools.Gauntry.Editor" type="win32"/>)",
          "<description>Gauntry!: edits the starters",
          R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">)"
          "true</longPathAware>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* templateText : {"CompanyName.ProductName.YourApp", "Your application", "@"})
        EXPECT_EQ(text.find(templateText), std::string::npos) << templateText;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::puts("x86_64-w64-mingw32-windres was not found: the Windows resources are not "
                  "checked (install binutils-mingw-w64-x86-64)");
        return 77;
    }
    gResFile = argv[1];
    return RUN_ALL_TESTS();
}
