// SPDX-License-Identifier: GPL-3.0-or-later
// The IPS and BPS writers on byte buffers of any size, where no front end can take them: past
// 0x454F46, near and past 16 MiB, growing and shrinking files. Each patch is
// proved by the independent applier.

#include "core/BpsPatch.h"
#include "core/IpsPatch.h"
#include "fixtures/PatchAppliers.h"
#include "fixtures/RomFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace gauntry {
namespace {

using fixtures::TBytes;

// Each table row gives a source size and an edit, and the tests copy the source, edit the copy,
// make a patch from the pair and require that applying it to the source gives the copy back. IPS
// rows also fix the exact records, because offset and length limits decide where a change must be
// split or moved. BPS rows check only the rebuilt bytes. Separate tests cover the changes IPS
// refuses and the number encoding BPS uses.
struct TIpsCase {
    const char* name;
    std::size_t sourceSize;
    std::function<void(TBytes& target)> edit;
    std::vector<fixtures::TIpsRecord> records; // the records the patch must hold, in order
};

// Test names already say which row failed; print no byte dump of the row.
void PrintTo(const TIpsCase& row, std::ostream* out) {
    *out << row.name;
}

class IpsWriterTest : public ::testing::TestWithParam<TIpsCase> {};

TEST_P(IpsWriterTest, WritesTheRecordsAndRebuildsTheTarget) {
    const TIpsCase& c = GetParam();
    const TBytes source = fixtures::ShortRom(c.sourceSize);
    TBytes target = source;
    c.edit(target);

    const TPatch patch = MakeIpsPatch(source, target);
    ASSERT_FALSE(patch.error) << *patch.error;
    const std::vector<fixtures::TIpsRecord> records = fixtures::IpsRecords(patch.bytes);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].offset, c.records[i].offset) << "record " << i;
        EXPECT_EQ(records[i].size, c.records[i].size) << "record " << i;
        // An IPS patch ends with the three bytes "EOF", which read as an offset are 0x454F46. A
        // record starting there would look like the end of the patch, and the records after it
        // would be lost.
        EXPECT_NE(records[i].offset, IpsEofOffset) << "record " << i << " reads as EOF";
    }
    std::string problem;
    EXPECT_EQ(fixtures::ApplyIps(source, patch.bytes, problem), target) << problem;
}

constexpr std::size_t FiveMiB = 5 * 1024 * 1024;
// IPS stores offsets in three bytes, so this is the first offset it cannot express; the last
// usable one is 0xFFFFFF.
constexpr std::size_t SixteenMiB = 16 * 1024 * 1024;

// Inverts the half-open range [from, to). A complemented byte always differs from the original, so
// the edited range is exactly the changed range, whatever the source holds. The caller keeps to
// within the size of bytes.
void Flip(TBytes& bytes, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

// Record sizes are two bytes, so a run is cut at 0xFFFF: 0x20000 changed bytes give 0xFFFF, 0xFFFF
// and 2. When a cut lands on IpsEofOffset, the next record starts one byte earlier and repeats a
// byte already written: 0xFFFF + 10 changed bytes give a full record and then one of 11, not 10.
// The growth row adds zeros, which must still be written because the source has no bytes there.
INSTANTIATE_TEST_SUITE_P(
    Cli, IpsWriterTest,
    ::testing::Values(TIpsCase{"NoChangeIsAnEmptyPatch", 4096, [](TBytes&) {}, {}},
                      TIpsCase{"OneByte", 4096, [](TBytes& t) { Flip(t, 100, 101); }, {{100, 1}}},
                      TIpsCase{"NearChangesShareARecord",
                               4096,
                               [](TBytes& t) {
                                   Flip(t, 100, 101);
                                   // The five unchanged bytes 101 to 105 cost no more than the
                                   // five-byte header of a second record, so offsets 100 to 106
                                   // become one record of 7.
                                   Flip(t, 106, 107);
                                   // Ninety-three unchanged bytes lie before this one, far more
                                   // than a header costs, so it gets its own record.
                                   Flip(t, 200, 201);
                               },
                               {{100, 7}, {200, 1}}},
                      TIpsCase{"ChangeAtTheEofOffsetStartsOneEarlier",
                               FiveMiB,
                               [](TBytes& t) { Flip(t, IpsEofOffset, IpsEofOffset + 1); },
                               {{IpsEofOffset - 1, 2}}},
                      TIpsCase{"ChangeJustBeforeTheEofOffsetIsAsIs",
                               FiveMiB,
                               [](TBytes& t) { Flip(t, IpsEofOffset - 1, IpsEofOffset); },
                               {{IpsEofOffset - 1, 1}}},
                      TIpsCase{"SplitRecordLandingOnTheEofOffset",
                               FiveMiB,
                               [](TBytes& t) { Flip(t, IpsEofOffset - 0xFFFF, IpsEofOffset + 10); },
                               {{IpsEofOffset - 0xFFFF, 0xFFFF}, {IpsEofOffset - 1, 11}}},
                      TIpsCase{"LongRunsSplitAt0xFFFF",
                               1 << 20,
                               [](TBytes& t) { Flip(t, 1000, 1000 + 0x20000); },
                               {{1000, 0xFFFF}, {1000 + 0xFFFF, 0xFFFF}, {1000 + 2 * 0xFFFF, 2}}},
                      TIpsCase{"LastByteBelowSixteenMiB",
                               SixteenMiB,
                               [](TBytes& t) { Flip(t, SixteenMiB - 1, SixteenMiB); },
                               {{SixteenMiB - 1, 1}}},
                      TIpsCase{"GrowthWritesEveryNewByte",
                               4096,
                               [](TBytes& t) { t.resize(4100, 0); },
                               {{4096, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IpsWriter, RefusesWhatIpsCannotSay) {
    TBytes source = fixtures::ShortRom(SixteenMiB + 8);
    TBytes target = source;
    // The change sits at 0x1000002, past the three-byte range; the error has to name that offset
    // and no partial patch may be returned.
    target[SixteenMiB + 2] ^= 0xFF;
    const TPatch far = MakeIpsPatch(source, target);
    ASSERT_TRUE(far.error);
    EXPECT_NE(far.error->find("0x1000002"), std::string::npos) << *far.error;
    EXPECT_TRUE(far.bytes.empty());

    // The 90-byte target is shorter than its source, and plain IPS records can only write bytes,
    // not cut a file.
    const TPatch shorter = MakeIpsPatch(fixtures::ShortRom(100), fixtures::ShortRom(90));
    EXPECT_TRUE(shorter.error);
}

// Seven bits go in each byte, lowest first, and the high bit marks the last byte. One is
// subtracted after each byte that is not the last, so every number has a single encoding. For 128
// the low bits give 0x00, then 128 >> 7 is 1, less one is 0, written as 0x80. The rows sit on both
// sides of each change in length: 127 and 128, 16511 and 16512.
TEST(BpsWriter, NumbersUseTheBpsEncoding) {
    const std::pair<std::uint64_t, TBytes> cases[] = {
        {0, {0x80}},
        {127, {0xFF}},
        {128, {0x00, 0x80}},
        {16511, {0x7F, 0xFF}},
        {16512, {0x00, 0x00, 0x80}},
    };
    for (const auto& [value, bytes] : cases) {
        TBytes out;
        AppendBpsNumber(out, value);
        EXPECT_EQ(out, bytes) << value;
    }
}

struct TBpsCase {
    const char* name;
    std::size_t sourceSize;
    std::function<void(TBytes& target)> edit;
};

// Googletest finds this by the row's type, so it has to stay in the same namespace as TBpsCase.
void PrintTo(const TBpsCase& row, std::ostream* out) {
    *out << row.name;
}

class BpsWriterTest : public ::testing::TestWithParam<TBpsCase> {};

TEST_P(BpsWriterTest, PatchRebuildsTheTargetWithMatchingChecksums) {
    const TBpsCase& c = GetParam();
    const TBytes source = fixtures::ShortRom(c.sourceSize);
    TBytes target = source;
    c.edit(target);
    const TBytes patch = MakeBpsPatch(source, target);
    std::string problem;
    EXPECT_EQ(fixtures::ApplyBps(source, patch, problem), target) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BpsWriterTest,
    ::testing::Values(TBpsCase{"NoChange", 4096, [](TBytes&) {}},
                      TBpsCase{"FirstAndLastByte", 4096,
                               [](TBytes& t) {
                                   // Changes at both ends leave no unchanged run before the first
                                   // edit or after the last.
                                   Flip(t, 0, 1);
                                   Flip(t, 4095, 4096);
                               }},
                      TBpsCase{"ScatteredChangesWithShortGaps", 4096,
                               [](TBytes& t) {
                                   // Leaves two unchanged bytes between changed ones, so the patch
                                   // has to handle over a thousand tiny runs.
                                   for (std::size_t i = 10; i < 4000; i += 3)
                                       Flip(t, i, i + 1);
                               }},
                      TBpsCase{"Growth", 4096, [](TBytes& t) { t.resize(5000, 7); }},
                      TBpsCase{"Shrink", 4096,
                               [](TBytes& t) {
                                   t.resize(1000);
                                   // Changes the last byte kept, so the shortened target does not
                                   // simply end in a run copied from the source.
                                   Flip(t, 999, 1000);
                               }},
                      TBpsCase{"FromEmpty", 0,
                               [](TBytes& t) {
                                   // With an empty source there is nothing to copy, so all three
                                   // bytes must come from the patch itself.
                                   t = {1, 2, 3};
                               }},
                      TBpsCase{"ToEmpty", 4096, [](TBytes& t) { t.clear(); }},
                      TBpsCase{"PastTheEofOffset", FiveMiB,
                               [](TBytes& t) { Flip(t, IpsEofOffset - 2, IpsEofOffset + 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gauntry
