// SPDX-License-Identifier: GPL-3.0-or-later
// The IPS and BPS writers of gauntry-cli, proved by applying what they write with the tests'
// independent appliers: a patch from source to target, applied to source, must give target
// exactly. Three kinds of input: a fixture game edited at its sites and in raw runs; small
// buffers changed, grown and cut short (which IPS must refuse); and, now and then, a 5 MiB
// buffer changed around 0x454F46, where an IPS record may not start.

#include "core/BpsPatch.h"
#include "core/IpsPatch.h"
#include "fixtures/PatchAppliers.h"
#include "fixtures/RomFixture.h"
#include "model/EditableSites.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gauntry;
using TBytes = std::vector<std::uint8_t>;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Whether a byte at or past 16 MiB differs (or exists only in the target): IPS cannot say it.
bool ChangesPastIpsReach(const TBytes& source, const TBytes& target) {
    for (std::size_t i = target.size(); i-- > IpsOffsetLimit;)
        if (i >= source.size() || source[i] != target[i])
            return true;
    return false;
}

void RequireIpsRoundTrip(const TBytes& source, const TBytes& target) {
    const TPatch ips = MakeIpsPatch(source, target);
    const bool refused = target.size() < source.size() || ChangesPastIpsReach(source, target);
    if (ips.error) {
        Require(refused && ips.bytes.empty() && !ips.error->empty());
        return;
    }
    Require(!refused);
    std::string problem;
    const auto applied = fixtures::ApplyIps(source, ips.bytes, problem);
    Require(applied && *applied == target);
    for (const fixtures::TIpsRecord& record : fixtures::IpsRecords(ips.bytes)) {
        Require(record.offset != IpsEofOffset);
        Require(record.size >= 1 && record.size <= IpsMaxRecordSize); // never run-length
        Require(record.offset + record.size <= target.size());
    }
}

void RequireBpsRoundTrip(const TBytes& source, const TBytes& target) {
    std::string problem;
    const auto applied = fixtures::ApplyBps(source, MakeBpsPatch(source, target), problem);
    Require(applied && *applied == target);
}

// A run of bytes at `at`, growing the buffer with zeros where it reaches past the end: the
// input's own bytes, one value repeated, or each old byte plus one, so that runs of changed
// bytes with and without unchanged bytes inside them both occur.
void WriteRun(FuzzedDataProvider& input, TBytes& bytes, std::size_t at, std::size_t length) {
    if (at + length > bytes.size())
        bytes.resize(at + length, 0);
    const int kind = input.ConsumeIntegralInRange(0, 2);
    const auto value = input.ConsumeIntegral<std::uint8_t>();
    for (std::size_t i = at; i < at + length; ++i)
        bytes[i] = kind == 0   ? input.ConsumeIntegral<std::uint8_t>()
                   : kind == 1 ? value
                               : static_cast<std::uint8_t>(bytes[i] + 1);
}

const TBytes& Fixture(TGameVersion version) {
    // Building a fixture costs far more than one run, so each is built once.
    static const TBytes games[] = {fixtures::BuildRom(TGameVersion::Red),
                                   fixtures::BuildRom(TGameVersion::Blue),
                                   fixtures::BuildRom(TGameVersion::Yellow)};
    return games[version == TGameVersion::Red ? 0 : version == TGameVersion::Blue ? 1 : 2];
}

const std::vector<std::int32_t>& Sites(TGameVersion version) {
    static const std::vector<std::int32_t> sites[] = {EditableSites(TGameVersion::Red),
                                                      EditableSites(TGameVersion::Blue),
                                                      EditableSites(TGameVersion::Yellow)};
    return sites[version == TGameVersion::Red ? 0 : version == TGameVersion::Blue ? 1 : 2];
}

// A fixture game edited as the tool edits it, a byte here and there at the version's sites,
// and in raw runs anywhere, past its end included. (The bytes are written directly, not
// through the model's writers: their code would draw the fuzzer's attention away from the
// patch writers, and fuzz_model covers them.)
void FixtureGame(FuzzedDataProvider& input) {
    const auto version =
        input.PickValueInArray({TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow});
    // The BPS applier checks two CRC-32s over the whole megabyte bit by bit, which makes it
    // most of the cost of a run: one game in eight is proved with it; IPS proves every one.
    const bool proveBps = input.ConsumeIntegralInRange(0, 7) == 0;
    const TBytes& source = Fixture(version);
    const std::vector<std::int32_t>& sites = Sites(version);
    TBytes target = source;
    const int edits = input.ConsumeIntegralInRange(0, 24);
    for (int e = 0; e < edits && input.remaining_bytes() > 0; ++e) {
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0: { // a few sites, as one apply would change them
            const int count = input.ConsumeIntegralInRange(1, 16);
            for (int k = 0; k < count; ++k)
                target[static_cast<std::size_t>(
                    sites[input.ConsumeIntegralInRange<std::size_t>(0, sites.size() - 1)])] =
                    input.ConsumeIntegral<std::uint8_t>();
            break;
        }
        case 1:
            WriteRun(input, target, input.ConsumeIntegralInRange<std::size_t>(0, 0x104000),
                     input.ConsumeIntegralInRange<std::size_t>(1, 300));
            break;
        default: // the model grows an image with zeros up to a byte written past its end
            WriteRun(input, target, input.ConsumeIntegralInRange<std::size_t>(0, 0x110000), 1);
            break;
        }
    }
    RequireIpsRoundTrip(source, target);
    if (proveBps)
        RequireBpsRoundTrip(source, target);
}

// Small buffers: changed in runs, then perhaps grown or cut short.
void SmallBuffers(FuzzedDataProvider& input) {
    const TBytes source =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 600));
    TBytes target = source;
    const int runs = input.ConsumeIntegralInRange(0, 12);
    for (int r = 0; r < runs && input.remaining_bytes() > 0; ++r) {
        const auto at = input.ConsumeIntegralInRange<std::size_t>(0, target.size() + 8);
        WriteRun(input, target, at, input.ConsumeIntegralInRange<std::size_t>(1, 40));
    }
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        target.resize(input.ConsumeIntegralInRange<std::size_t>(0, target.size()));
        break;
    case 1:
        target.resize(target.size() + input.ConsumeIntegralInRange<std::size_t>(0, 600),
                      input.ConsumeIntegral<std::uint8_t>());
        break;
    default:
        break;
    }
    RequireIpsRoundTrip(source, target);
    RequireBpsRoundTrip(source, target);
}

// 5 MiB of fill, changed around the offset that spells "EOF", sometimes grown a little. IPS
// only: the BPS applier checks CRC-32s bit by bit, far too slowly for buffers this size, and
// the other inputs cover BPS. (The 16 MiB limit is left to the writers' unit tests: a buffer
// that size makes a run take seconds.)
void NearIpsEof(FuzzedDataProvider& input) {
    static const TBytes source = [] {
        TBytes bytes(5 * 1024 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
        return bytes;
    }();
    TBytes target = source;
    const int runs = input.ConsumeIntegralInRange(1, 3);
    for (int r = 0; r < runs && input.remaining_bytes() > 0; ++r) {
        // A run that starts a few bytes either side of 0, 1 or 2 whole records before
        // 0x454F46 and ends a few bytes either side of it: so the record that would start
        // there comes of a change there, or of a long run split into 0xFFFF-byte records.
        const auto records = input.ConsumeIntegralInRange<std::size_t>(0, 2);
        const std::size_t at = IpsEofOffset - records * IpsMaxRecordSize - 8 +
                               input.ConsumeIntegralInRange<std::size_t>(0, 16);
        const std::size_t end = IpsEofOffset - 8 + input.ConsumeIntegralInRange<std::size_t>(0, 24);
        WriteRun(input, target, at, end > at ? end - at : 1);
    }
    if (input.ConsumeBool())
        target.resize(target.size() + input.ConsumeIntegralInRange<std::size_t>(1, 16), 0);
    RequireIpsRoundTrip(source, target);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto kind = input.ConsumeIntegral<std::uint8_t>();
    // The fixture and the large buffer cost a hundred times a small one: fewer of them.
    if (kind < 24)
        FixtureGame(input);
    else if (kind < 252)
        SmallBuffers(input);
    else
        NearIpsEof(input);
    return 0;
}
