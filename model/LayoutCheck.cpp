// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutCheck.h"

#include "RivalBattles.h"
#include "StarterLab.h"
#include "StarterSites.h"
#include "YellowOpening.h"

#include <algorithm>
#include <zlib.h>

namespace gauntry {

// Judges whether an image is laid out like a known release. FramingBytes lists the bytes expected
// around the editable sites of a version, and CheckLayout compares each with the image and counts
// the differences. A checksum match with a release of the same version and size then settles the
// status; failing that, the count decides between edited and unknown.
const std::array<TKnownRelease, 3> KnownReleases = {{
    {TGameVersion::Red, 1048576, 0x9F7FDD53},
    {TGameVersion::Blue, 1048576, 0xD6DA8A1A},
    {TGameVersion::Yellow, 1048576, 0x7D527D62},
}};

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
    // Places start with nothing found; CheckLayout fills that in from the image.
    auto expect = [&places](std::int32_t offset, std::uint8_t value) {
        places.push_back({offset, value, std::nullopt});
    };
    if (version == TGameVersion::None)
        return places;
    // Editing a site changes the site's own byte, so the check takes the byte just before it,
    // which an edit leaves alone.
    const auto before = [&expect](const TSite& site) { expect(site.offset - 1, site.before); };
    if (IsYellow(version)) {
        const auto& s = YellowSites;
        for (const TSite& site : {s.oakSpecies, s.following, s.heroSpecies, s.heroSpecies2,
                                  s.oakLevel, s.heroLevel, s.rivalLevel})
            before(site);
        expect(s.rivalEnd.offset, s.rivalEnd.expected);
    } else {
        for (const auto& starter : StarterSitesFor(version))
            for (const TSite& site : starter)
                before(site);
        for (const auto& pair : FirstRivalBattleSites)
            before(pair.level);
        expect(FirstRivalBattleEnd.offset, FirstRivalBattleEnd.expected);
        before(StarterLevelSite);
        for (const TFrame& frame : LabFramingBytes(version))
            expect(frame.offset, frame.expected);
    }
    // Trainer data: a party starts after an 0xFF and is closed by an 0x00.
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        expect(battle.offset - 1, 0xFF);
        // Each party member takes two bytes: a party of 3 at 0x1000 needs 0xFF at 0x0FFF and 0x00
        // at 0x1006.
        expect(battle.offset + 2 * battle.size, 0x00);
    }
    // Places were gathered by kind, not by address. CheckLayout keeps the first differences it
    // meets, so this order makes them the lowest offsets.
    std::sort(places.begin(), places.end(),
              [](const TLayoutPlace& a, const TLayoutPlace& b) { return a.offset < b.offset; });
    return places;
}

const std::vector<TKnownRelease>& EnglishReleases() {
    static const std::vector<TKnownRelease> releases(KnownReleases.begin(), KnownReleases.end());
    return releases;
}

TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version) {
    return CheckLayout(image, version, EnglishReleases());
}

TLayoutReport CheckLayout(const TRomImage& image, TGameVersion version,
                          const std::vector<TKnownRelease>& releases) {
    TLayoutReport report;
    for (TLayoutPlace& place : FramingBytes(version)) {
        ++report.checked;
        place.found = image.ReadByte(place.offset);
        // An empty optional equals no value, so a place past the end of the image counts as
        // differing.
        if (place.found == place.expected)
            continue;
        ++report.differing;
        // The count goes on past this cap; just the list of examples stops growing.
        if (report.firstDiffering.size() < MaxReportedPlaces)
            report.firstDiffering.push_back(place);
    }

    // The checksum costs a pass over the whole file, so only an image of a release's size pays it.
    const auto& bytes = image.Bytes();
    for (const TKnownRelease& release : releases) {
        if (release.version != version || release.size != bytes.size())
            continue;
        // Computed at the first release that matches in version and size, then reused for later
        // ones in the table.
        if (!report.crc32) {
            uLong crc = crc32(0L, Z_NULL, 0);
            const Bytef* data = bytes.data();
            // zlib takes the length as a uInt, so the data goes in chunks of at most 1 GiB, each
            // continuing the checksum of the last. A 1048576-byte image takes one turn.
            for (std::size_t left = bytes.size(); left > 0;) {
                const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
                crc = crc32(crc, data, chunk);
                data += chunk;
                left -= chunk;
            }
            report.crc32 = static_cast<std::uint32_t>(crc);
        }
        if (*report.crc32 == release.crc32) {
            // A matching checksum decides the status whatever the framing count says.
            report.status = TLayoutStatus::Release;
            return report;
        }
    }
    // None has no framing bytes and so no differences; without the version test it would pass as
    // edited.
    report.status = version != TGameVersion::None && report.differing == 0 ? TLayoutStatus::Edited
                                                                           : TLayoutStatus::Unknown;
    return report;
}

} // namespace gauntry
