/*
 * Applies IPS and BPS patches to a source held in memory and lists the records of an IPS patch.
 * Both appliers walk the patch once from front to back and stop at the first fault they find. For
 * IPS the target starts as a copy of the source and is overwritten in place; for BPS it starts
 * empty and grows action by action. BPS checks the CRCs of the patch and the source before it
 * decodes anything, and the target's once the target is built.
 */
#include "PatchAppliers.h"

#include <algorithm>

namespace gauntry::clitest {

// `size` must not exceed the data's; it lets a caller leave out trailing bytes, such as a CRC
// stored at the end. No bytes at all give 0.
std::uint32_t SlowCrc32(const TBytes& data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::optional<TBytes> ApplyIps(const TBytes& source, const TBytes& patch, std::string& problem) {
    const std::string header(patch.begin(), patch.begin() + std::min<std::size_t>(5, patch.size()));
    if (header != "PATCH") {
        problem = "no PATCH header";
        return std::nullopt;
    }
    TBytes target = source;
    std::size_t at = 5;
    for (;;) {
        if (at + 3 > patch.size()) {
            problem = "no EOF marker";
            return std::nullopt;
        }
        // Tested before the record is decoded, so a record at offset 0x454F46 ("EOF") cannot be
        // told from the end and is taken as the end.
        if (patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F')
            break;
        if (at + 5 > patch.size()) {
            problem = "record header cut short";
            return std::nullopt;
        }
        // High byte first: 01 D2 03 is offset 0x01D203.
        const std::size_t offset =
            (std::size_t{patch[at]} << 16) | (std::size_t{patch[at + 1]} << 8) | patch[at + 2];
        std::size_t size = (std::size_t{patch[at + 3]} << 8) | patch[at + 4];
        at += 5;
        if (size == 0) { // run-length record
            if (at + 3 > patch.size()) {
                problem = "RLE record cut short";
                return std::nullopt;
            }
            size = (std::size_t{patch[at]} << 8) | patch[at + 1];
            const std::uint8_t value = patch[at + 2];
            at += 3;
            // A record may reach past the end, and the gap is zeroed: offset 10 and size 2 on 8
            // bytes grow the target to 12, with bytes 8 and 9 zero. This comes before the
            // iterators are taken, since resizing can move the storage.
            if (target.size() < offset + size)
                target.resize(offset + size, 0);
            std::fill(target.begin() + static_cast<std::ptrdiff_t>(offset),
                      target.begin() + static_cast<std::ptrdiff_t>(offset + size), value);
            continue;
        }
        if (at + size > patch.size()) {
            problem = "record data cut short";
            return std::nullopt;
        }
        if (target.size() < offset + size)
            target.resize(offset + size, 0);
        std::copy(patch.begin() + static_cast<std::ptrdiff_t>(at),
                  patch.begin() + static_cast<std::ptrdiff_t>(at + size),
                  target.begin() + static_cast<std::ptrdiff_t>(offset));
        at += size;
    }
    // `at` still points at the marker here, so exactly its three bytes must be left.
    if (at + 3 != patch.size()) {
        problem = "bytes after EOF";
        return std::nullopt;
    }
    return target;
}

std::vector<TIpsRecord> IpsRecords(const TBytes& patch) {
    std::vector<TIpsRecord> records;
    for (std::size_t at = 5; at + 3 <= patch.size();) {
        if (patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F')
            break;
        const std::uint32_t offset =
            (std::uint32_t{patch[at]} << 16) | (std::uint32_t{patch[at + 1]} << 8) | patch[at + 2];
        // Size 0 is passed on as it stands: it marks a run-length record, whose run count is not
        // reported.
        const std::uint32_t size = (std::uint32_t{patch[at + 3]} << 8) | patch[at + 4];
        records.push_back({offset, size});
        at += 5 + (size == 0 ? 3 : size);
    }
    return records;
}

namespace {

// A cursor over the patch, which it refers to and does not copy. A failed read clears `ok` and
// nothing sets it again, so several reads can share one check afterwards.
struct TReader {
    const TBytes& patch;
    std::size_t at;
    std::size_t end; // where the CRCs begin
    bool ok = true;

    std::uint8_t Byte() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return patch[at++];
    }

    // The format's number: seven bits a byte, low first, top bit ends, each further byte
    // adding one more step.
    std::uint64_t Number() {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        // 0x80 is 0, 0x00 0x80 is 128 and 0x00 0x81 is 256. A number that has not ended after ten
        // bytes is a failure.
        for (int i = 0; i < 10 && ok; ++i) {
            const std::uint8_t x = Byte();
            value += (x & 0x7F) * shift;
            if (x & 0x80)
                return value;
            shift <<= 7;
            value += shift;
        }
        ok = false;
        return 0;
    }
};

std::uint32_t LittleEndian32(const TBytes& data, std::size_t at) {
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) |
           (std::uint32_t{data[at + 2]} << 16) | (std::uint32_t{data[at + 3]} << 24);
}

} // namespace

std::optional<TBytes> ApplyBps(const TBytes& source, const TBytes& patch, std::string& problem) {
    // The least a patch can hold: the magic, three one-byte numbers and three CRCs. It also keeps
    // the subtractions below from wrapping.
    if (patch.size() < 4 + 3 + 12 || std::string(patch.begin(), patch.begin() + 4) != "BPS1") {
        problem = "no BPS1 header";
        return std::nullopt;
    }
    const std::size_t footer = patch.size() - 12;
    // The last four bytes cover all before them, the source and target CRCs included.
    if (SlowCrc32(patch, patch.size() - 4) != LittleEndian32(patch, patch.size() - 4)) {
        problem = "patch CRC-32 wrong";
        return std::nullopt;
    }
    if (SlowCrc32(source, source.size()) != LittleEndian32(patch, footer)) {
        problem = "source CRC-32 wrong";
        return std::nullopt;
    }
    TReader in{patch, 4, footer};
    const std::uint64_t sourceSize = in.Number();
    const std::uint64_t targetSize = in.Number();
    const std::uint64_t metadataSize = in.Number();
    // Compared with what remains, because adding a huge metadata size to the position could wrap.
    if (!in.ok || sourceSize != source.size() || metadataSize > footer - in.at) {
        problem = "bad sizes";
        return std::nullopt;
    }
    in.at += metadataSize;
    TBytes target;
    std::int64_t sourceRelative = 0;
    std::int64_t targetRelative = 0;
    while (in.at < footer) {
        const std::uint64_t data = in.Number();
        // The low two bits choose the action, the rest is the length less one: 13 is a TargetRead
        // of 4 bytes.
        const std::uint64_t length = (data >> 2) + 1;
        if (!in.ok || target.size() + length > targetSize) {
            problem = "action past the target's end";
            return std::nullopt;
        }
        switch (data & 3) {
        case 0: // SourceRead
            for (std::uint64_t i = 0; i < length; ++i) {
                if (target.size() >= source.size()) {
                    problem = "SourceRead past the source";
                    return std::nullopt;
                }
                // SourceRead has no offset: it copies from the position the target has reached.
                target.push_back(source[target.size()]);
            }
            break;
        case 1: // TargetRead
            for (std::uint64_t i = 0; i < length; ++i)
                target.push_back(in.Byte());
            break;
        default: { // SourceCopy, TargetCopy
            const std::uint64_t offset = in.Number();
            // The lowest bit is the sign: 4 moves forward by 2, 5 moves back by 2.
            const std::int64_t delta =
                (offset & 1 ? -1 : 1) * static_cast<std::int64_t>(offset >> 1);
            const bool fromSource = (data & 3) == 2;
            // Each kind of copy keeps its own position between actions, so a delta counts from
            // where the last copy of that kind ended.
            std::int64_t& relative = fromSource ? sourceRelative : targetRelative;
            relative += delta;
            for (std::uint64_t i = 0; i < length; ++i) {
                const TBytes& from = fromSource ? source : target;
                // Checked for each byte because the target grows meanwhile: a TargetCopy that
                // starts at the last byte repeats it for the whole length.
                if (relative < 0 || static_cast<std::uint64_t>(relative) >= from.size()) {
                    problem = "copy out of range";
                    return std::nullopt;
                }
                target.push_back(from[static_cast<std::size_t>(relative++)]);
            }
        }
        }
        // Catches a TargetRead that ran into the CRCs, where Byte() handed out zeros.
        if (!in.ok) {
            problem = "action cut short";
            return std::nullopt;
        }
    }
    if (target.size() != targetSize) {
        problem = "target size wrong";
        return std::nullopt;
    }
    if (SlowCrc32(target, target.size()) != LittleEndian32(patch, footer + 4)) {
        problem = "target CRC-32 wrong";
        return std::nullopt;
    }
    return target;
}

} // namespace gauntry::clitest
