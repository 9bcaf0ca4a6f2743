// SPDX-License-Identifier: GPL-3.0-or-later
// The layout report as export and show put it, for the status the binary cannot reach here:
// a known release needs a real game's CRC-32, so the release table is injected.

#include "cli/RomDocument.h"
#include "fixtures/LayoutFixture.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

namespace gauntry::clitest {
namespace {

TEST(RomDocument, AKnownReleaseIsReportedAsSuch) {
    const std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Blue);
    const TRomImage image(rom);
    const TLayoutReport layout =
        CheckLayout(image, TGameVersion::Blue, fixtures::ReleaseTableFor(rom, TGameVersion::Blue));
    ASSERT_EQ(layout.status, TLayoutStatus::Release);

    const std::string json = ExportJson(image, TGameVersion::Blue, layout);
    EXPECT_NE(json.find(R"js("layout": {"status": "release", "differing": 0, "checked": )js"),
              std::string::npos)
        << json;
    const std::string text = cli::ShowText(image, TGameVersion::Blue, layout);
    EXPECT_NE(text.find("Layout: a known English release (CRC-32 "), std::string::npos) << text;
}

} // namespace
} // namespace gauntry::clitest
