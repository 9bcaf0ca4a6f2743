// SPDX-License-Identifier: GPL-3.0-or-later
// gauntry-cli.exe as Windows sees it: version information from the one version the build
// has, and a manifest of its own that lets it take paths past 260 characters.

#include "GauntryConfig.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tool lies beside the test program.
std::wstring CliExe() {
    // The call returns the length written without its terminator, so the resize cuts the unused
    // zeros, which would otherwise stay inside the path.
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return (fs::path(self).parent_path() / L"gauntry-cli.exe").wstring();
}

TEST(GauntryCliExe, CarriesVersionInformation) {
    const std::wstring exe = CliExe();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    // Zero means the file is missing or carries no version resource, so the test stops before it
    // reads an empty buffer.
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    // VerQueryValueW hands back a pointer into info rather than a copy, so info must outlive fixed
    // and the strings read below.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS,
              static_cast<DWORD>(GAUNTRY_VERSION_MAJOR << 16 | GAUNTRY_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS,
              static_cast<DWORD>(GAUNTRY_VERSION_PATCH << 16 | GAUNTRY_VERSION_TWEAK));

    const std::pair<const wchar_t*, std::string> strings[] = {
        {L"ProductName", GAUNTRY_PRODUCT_NAME},
        {L"ProductVersion", GAUNTRY_VERSION},
        {L"FileVersion", GAUNTRY_VERSION},
        {L"CompanyName", GAUNTRY_COMPANY_NAME},
        {L"InternalName", "gauntry-cli"},
        {L"OriginalFilename", "gauntry-cli.exe"},
        {L"LegalCopyright", GAUNTRY_COPYRIGHT_PLAIN}};
    for (const auto& [key, expected] : strings) {
        wchar_t* value = nullptr;
        // The eight hex digits are the string table's language (0809) and code page (04B0); a
        // table stored under another pair is not found.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080904B0\\") + key;
        ASSERT_TRUE(
            VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << fs::path(key).u8string();
        // Going through fs::path turns the wide string into UTF-8, so expected must be UTF-8 too.
        EXPECT_EQ(fs::path(std::wstring(value)).u8string(), expected) << fs::path(key).u8string();
    }
}

TEST(GauntryCliExe, HasAManifestOfItsOwnThatIsLongPathAware) {
    // Loaded as data, the program is mapped for its resources without running any of its code.
    const HMODULE exe = LoadLibraryExW(CliExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    // 1 is CREATEPROCESS_MANIFEST_RESOURCE_ID, 24 is RT_MANIFEST.
    const HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(exe, found)));
    // The resource has no terminator to rely on, so its size bounds the copy, which must be made
    // before FreeLibrary unmaps the data.
    const std::string text(data, SizeofResource(exe, found));
    FreeLibrary(exe);
    // Both parts are matched as plain text, so attribute order, quotes and spacing in the manifest
    // matter.
    for (const std::string& part :
         {std::string(R"(<assemblyIdentity version=")") + GAUNTRY_VERSION +
              R"(" processorArchitecture="*" name="TarnmoorTools.Gauntry.CommandLine")",
          std::string(R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/)"
                      R"(WindowsSettings">true</longPathAware>)")})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
}

} // namespace
