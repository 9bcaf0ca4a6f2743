// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GameVersion.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gauntry;

namespace {

// The bytes are made when the row runs: gtest copies its rows many times over while it
// registers them, in every run of the program, whichever test is asked for.
struct TDetectRow {
    const char* name;
    std::vector<std::uint8_t> (*make)();
    TGameVersion expected;
};

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

// 317 bytes of fill whose last byte, the one at 0x13C, is `last`.
template <std::uint8_t last> std::vector<std::uint8_t> EndingIn() {
    std::vector<std::uint8_t> bytes = Filled(317, 0x00);
    bytes.back() = last;
    return bytes;
}

// 400 bytes of zeros with the letter R at `offset`.
template <std::size_t offset> std::vector<std::uint8_t> LetterAt() {
    std::vector<std::uint8_t> bytes = Filled(400, 0);
    bytes[offset] = 0x52;
    return bytes;
}

template <TGameVersion version> std::vector<std::uint8_t> Game() {
    return fixtures::BuildRom(version);
}

class DetectVersionTest : public testing::TestWithParam<TDetectRow> {};

TEST_P(DetectVersionTest, ReadsTheOneByteAt0x13C) {
    const TRomImage image(GetParam().make());
    EXPECT_EQ(DetectVersion(image), GetParam().expected);
}

TEST_P(DetectVersionTest, ChangesNothing) {
    const std::vector<std::uint8_t> bytes = GetParam().make();
    TRomImage image(bytes);
    (void)DetectVersion(image);
    EXPECT_EQ(image.Bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, DetectVersionTest,
    testing::Values(TDetectRow{"Empty", [] { return std::vector<std::uint8_t>{}; },
                               TGameVersion::None},
                    // One byte short of the version byte, even when every byte is a version letter.
                    TDetectRow{"Size316AllR", [] { return Filled(316, 0x52); }, TGameVersion::None},
                    TDetectRow{"Size316AllY", [] { return Filled(316, 0x59); }, TGameVersion::None},
                    TDetectRow{"Size317EndingInR", EndingIn<0x52>, TGameVersion::Red},
                    TDetectRow{"Size317EndingInB", EndingIn<0x42>, TGameVersion::Blue},
                    TDetectRow{"Size317EndingInY", EndingIn<0x59>, TGameVersion::Yellow},
                    TDetectRow{"LowerCaseR", EndingIn<0x72>, TGameVersion::None},
                    TDetectRow{"LowerCaseB", EndingIn<0x62>, TGameVersion::None},
                    TDetectRow{"LowerCaseY", EndingIn<0x79>, TGameVersion::None},
                    TDetectRow{"ZeroByte", EndingIn<0x00>, TGameVersion::None},
                    TDetectRow{"HighByte", EndingIn<0xD2>, TGameVersion::None},
                    // Only 0x13C counts: letters one place off do not.
                    TDetectRow{"LetterAt0x13B", LetterAt<0x13B>, TGameVersion::None},
                    TDetectRow{"LetterAt0x13D", LetterAt<0x13D>, TGameVersion::None},
                    TDetectRow{"RedGame", Game<TGameVersion::Red>, TGameVersion::Red},
                    TDetectRow{"BlueGame", Game<TGameVersion::Blue>, TGameVersion::Blue},
                    TDetectRow{"YellowGame", Game<TGameVersion::Yellow>, TGameVersion::Yellow}),
    [](const auto& info) { return std::string(info.param.name); });

struct TNameRow {
    TGameVersion version;
    const char* displayName;
};

class VersionNameTest : public testing::TestWithParam<TNameRow> {};

TEST_P(VersionNameTest, DisplayNameIsExactUtf8Text) {
    EXPECT_EQ(VersionDisplayName(GetParam().version), GetParam().displayName);
}

TEST_P(VersionNameTest, DisplayNameLeadsBackToTheVersion) {
    EXPECT_EQ(VersionFromDisplayName(GetParam().displayName), GetParam().version);
}

// The é is the two bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(Versions, VersionNameTest,
                         testing::Values(TNameRow{TGameVersion::Red, "Pok\xC3\xA9mon Red"},
                                         TNameRow{TGameVersion::Blue, "Pok\xC3\xA9mon Blue"},
                                         TNameRow{TGameVersion::Yellow, "Pok\xC3\xA9mon Yellow"},
                                         TNameRow{TGameVersion::None, ""}));

TEST(VersionFromDisplayName, KnowsNoNearMisses) {
    for (const char* text : {"Pokemon Red", "pok\xC3\xA9mon red", "Pok\xC3\xA9mon Red ", "Red",
                             "Pok\xC3\xA9mon Green"})
        EXPECT_EQ(VersionFromDisplayName(text), TGameVersion::None) << text;
}

} // namespace
