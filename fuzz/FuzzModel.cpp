// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string as a ROM image: detect it, check its layout, read every value, write
// every value (the ones read, then ones the input chooses) and prove that the writes
// touched nothing but the sites, and that a short image grew only with zeros and sites.

#include "fixtures/RomFixture.h"
#include "model/EditableSites.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace gauntry;

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG; libFuzzer reports
// the abort as a crash.
void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Both ends are included, so NoSpecies itself can be drawn; the species checks below have to allow
// for it.
int PickSpecies(FuzzedDataProvider& input) {
    return input.ConsumeIntegralInRange<int>(NoSpecies, SpeciesCount - 1);
}

// A braced list is evaluated left to right: the level is drawn first, then the species, so a saved
// input replays the same way.
TLevelSpecies PickPair(FuzzedDataProvider& input) {
    return {input.ConsumeIntegral<std::uint8_t>(), PickSpecies(input)};
}

// Writes everything, first as read (a no-op apart from bringing starter sites into line),
// then with values from the input.
void WriteEverything(TRomImage& image, TGameVersion version, FuzzedDataProvider& input) {
    if (IsYellow(version)) {
        WriteYellowOpeningSites(image, ReadYellowOpeningSites(image));
        TYellowOpening values;
        values.oakCatch = PickPair(input);
        values.following = PickSpecies(input);
        values.heroStarter = PickPair(input);
        values.rivalStarter = PickPair(input);
        WriteYellowOpeningSites(image, values);
        // Only a real species must read back as written; after a NoSpecies draw nothing is asked
        // of the value found.
        Require(ReadYellowOpeningSites(image).following == values.following ||
                values.following == NoSpecies);
    } else {
        WriteStarterSites(image, version, ReadStarterSites(image, version));
        TRedBlueStarters values;
        for (int& starter : values.starters)
            starter = PickSpecies(input);
        for (TLevelSpecies& pair : values.firstBattle)
            pair = PickPair(input);
        WriteStarterSites(image, version, values);
        const TRedBlueStarters back = ReadStarterSites(image, version);
        for (std::size_t i = 0; i < 3; ++i)
            Require(values.starters[i] == NoSpecies || back.starters[i] == values.starters[i]);
    }
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        // Reading first fills in the whole party, so the draws below replace only the first
        // battle.size members and leave the rest as read.
        TRivalParty party = ReadRivalParty(image, battle);
        WriteRivalParty(image, battle, party);
        for (int k = 0; k < battle.size; ++k)
            party.members[static_cast<std::size_t>(k)] = {input.ConsumeIntegral<std::uint8_t>(),
                                                          PickSpecies(input)};
        WriteRivalParty(image, battle, party);
        const TRivalParty back = ReadRivalParty(image, battle);
        // Levels are compared in every slot, including those whose species was drawn as NoSpecies.
        for (int k = 0; k < battle.size; ++k)
            Require(back.members[static_cast<std::size_t>(k)].level ==
                    party.members[static_cast<std::size_t>(k)].level);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Once the data runs out, the provider returns the lowest value of a range. Empty input
    // therefore gives false and then length 0: an empty raw image.
    FuzzedDataProvider input(data, size);
    // Either a raw image, or a whole fixture game with bytes changed where the input says,
    // so that full-size images with odd contents are reached too.
    std::vector<std::uint8_t> bytes;
    if (input.ConsumeBool()) {
        const auto game =
            input.PickValueInArray({TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow});
        // Static, so the three games are built once per process; the assignment below copies one,
        // and the changes of this run do not leak into the next.
        static const std::vector<std::uint8_t> games[] = {fixtures::BuildRom(TGameVersion::Red),
                                                          fixtures::BuildRom(TGameVersion::Blue),
                                                          fixtures::BuildRom(TGameVersion::Yellow)};
        bytes = games[game == TGameVersion::Red ? 0 : game == TGameVersion::Blue ? 1 : 2];
        const int changes = input.ConsumeIntegralInRange(0, 64);
        for (int i = 0; i < changes; ++i) {
            // The upper end is included, hence the minus one. An offset may be drawn twice, and
            // the later value then stands.
            const auto at = input.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
            bytes[at] = input.ConsumeIntegral<std::uint8_t>();
        }
    } else {
        bytes =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 4096));
    }

    const TRomImage original(bytes);
    const TGameVersion version = DetectVersion(original);
    // The version need not match the image: the report's bounds must hold for a wrong guess and
    // for None too. A detected version is simply checked twice.
    for (TGameVersion asked :
         {version, TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow}) {
        const TLayoutReport report = CheckLayout(original, asked);
        Require(report.differing <= report.checked);
        Require(report.firstDiffering.size() <= MaxReportedPlaces);
    }
    // Placed after the layout checks so that unrecognised images still go through them; the
    // writers need a real version.
    if (version == TGameVersion::None)
        return 0;

    // The writes go to a copy, since the original is the baseline for every comparison below.
    TRomImage edited = original;
    WriteEverything(edited, version, input);

    const auto& before = original.Bytes();
    const auto& after = edited.Bytes();
    // Also keeps the memcmp below in bounds, as it reads before.size() bytes from both buffers.
    Require(after.size() >= before.size());
    std::vector<bool> allowed(after.size());
    // A site past the end of the edited image has no byte to mark and is skipped.
    for (std::int32_t site : EditableSites(version))
        if (static_cast<std::size_t>(site) < allowed.size())
            allowed[static_cast<std::size_t>(site)] = true;
    const std::size_t common = before.size();
    const auto* changed = before.data();
    constexpr std::size_t block = 4096; // memcmp skips the untouched blocks quickly
    for (std::size_t start = 0; start < common; start += block) {
        // The last block may be short: with 10000 common bytes it starts at 8192 and is 1808 long.
        const std::size_t length = std::min(block, common - start);
        if (std::memcmp(after.data() + start, changed + start, length) == 0)
            continue;
        for (std::size_t i = start; i < start + length; ++i)
            if (after[i] != changed[i])
                Require(allowed[i]);
    }
    for (std::size_t i = common; i < after.size(); ++i)
        Require(allowed[i] || after[i] == 0);
    // Growth must stop at a site. If 100 bytes grow to reach a site at 5000, the size is 5001 and
    // the last byte is that site; one more zero would fail here.
    if (after.size() > before.size())
        Require(allowed.back());
    return 0;
}
