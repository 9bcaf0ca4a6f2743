#include "LayoutCheck.h"

#include "RivalBattles.h"
#include "StarterSites.h"
#include "YellowOpening.h"

#include <algorithm>
#include <zlib.h>

namespace gauntry {

const std::array<TKnownRelease, 3> KnownReleases = {{
    {TGameVersion::Red, 1048576, 0x9F7FDD53},
    {TGameVersion::Blue, 1048576, 0xD6DA8A1A},
    {TGameVersion::Yellow, 1048576, 0x7D527D62},
}};

namespace {

struct TFrame {
    std::int32_t site;
    std::uint8_t before; // the byte the English game holds just before the site
};

// clang-format off
// What stands before each Red and Blue starter site: the instruction or table entry that
// uses it. The Champion's Room sites come from the version's own table.
constexpr std::array<TFrame, 26> RedBlueStarterFrames = {{
    {0x1CC84, 0xFE}, {0x39CF8, 0xFE}, {0x1CC88, 0xFE}, {0x1CDC8, 0xFE}, {0x19591, 0xFE},
    {0x51CAF, 0xFE}, {0x6060E, 0xFE}, {0x61450, 0xFE}, {0x1CDD0, 0xFE}, {0x19599, 0xFE},
    {0x39CF2, 0xFE}, {0x51CB7, 0xFE}, {0x60616, 0xFE}, {0x61458, 0xFE},
    {0x1D10E, 0x3E}, {0x1D126, 0x3E}, {0x1D11F, 0x3E}, {0x1D104, 0x3E}, {0x1D130, 0x3E},
    {0x1D115, 0x3E},
    {0x50FAF, 0xC9}, {0x510D9, 0xC9},
    {0x50FB1, 0x04}, {0x50FB3, 0x05}, {0x510DB, 0x0A}, {0x510DD, 0x0B},
}};

constexpr std::array<TFrame, 6> YellowOpeningFrames = {{
    {0x18F19, 0x3E}, {0x18F1E, 0x3E}, {0x1CB41, 0x3E}, {0x1CB66, 0x3E}, {0x1CB61, 0x3E},
    {0xFCDC9, 0xFE},
}};
// clang-format on

} // namespace

std::string_view LayoutStatusName(TLayoutStatus status) {
    switch (status) {
    case TLayoutStatus::Release:
        return "release";
    case TLayoutStatus::Edited:
        return "edited";
    case TLayoutStatus::Unknown:
        break;
    }
    return "unknown";
}

std::vector<TLayoutPlace> FramingBytes(TGameVersion version) {
    std::vector<TLayoutPlace> places;
    auto expect = [&places](std::int32_t offset, std::uint8_t value) {
        places.push_back({offset, value, std::nullopt});
    };
    if (version == TGameVersion::None)
        return places;
    if (IsYellow(version)) {
        for (const TFrame& frame : YellowOpeningFrames)
            expect(frame.site - 1, frame.before);
        expect(YellowSites.rivalLevel - 1, 0x00);
        expect(YellowSites.rivalSpecies + 1, 0x00);
    } else {
        for (const TFrame& frame : RedBlueStarterFrames)
            expect(frame.site - 1, frame.before);
        const auto& sites = StarterSitesFor(version);
        expect(sites[1].writeSites[10] - 1, 0xFE); // Champion's Room
        expect(sites[2].writeSites[10] - 1, 0xFE);
        for (const auto& pair : FirstRivalBattleSites)
            expect(pair.level - 1, 0x00);
        expect(FirstRivalBattleSites[2].species + 1, 0x00);
    }
    // Trainer data: a party starts after an 0xFF and is closed by an 0x00.
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        expect(battle.offset - 1, 0xFF);
        expect(battle.offset + 2 * battle.size, 0x00);
    }
    std::sort(places.begin(), places.end(),
              [](const TLayoutPlace& a, const TLayoutPlace& b) { return a.offset < b.offset; });
    return places;
}

TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version) {
    static const std::vector<TKnownRelease> releases(KnownReleases.begin(), KnownReleases.end());
    return CheckLayout(image, version, releases);
}

TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version,
                          const std::vector<TKnownRelease>& releases) {
    TLayoutReport report;
    for (TLayoutPlace& place : FramingBytes(version)) {
        ++report.checked;
        place.found = image.ReadByte(place.offset);
        if (place.found == place.expected)
            continue;
        ++report.differing;
        if (report.firstDiffering.size() < MaxReportedPlaces)
            report.firstDiffering.push_back(place);
    }

    // The checksum costs a pass over the whole file, so only an image of a release's size pays it.
    const auto& bytes = image.Bytes();
    for (const TKnownRelease& release : releases) {
        if (release.version != version || release.size != bytes.size())
            continue;
        if (!report.crc32) {
            uLong crc = crc32(0L, Z_NULL, 0);
            const Bytef* data = bytes.data();
            for (std::size_t left = bytes.size(); left > 0;) {
                const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
                crc = crc32(crc, data, chunk);
                data += chunk;
                left -= chunk;
            }
            report.crc32 = static_cast<std::uint32_t>(crc);
        }
        if (*report.crc32 == release.crc32) {
            report.status = TLayoutStatus::Release;
            return report;
        }
    }
    report.status = version != TGameVersion::None && report.differing == 0 ? TLayoutStatus::Edited
                                                                           : TLayoutStatus::Unknown;
    return report;
}

} // namespace gauntry
