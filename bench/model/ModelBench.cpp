// SPDX-License-Identifier: GPL-3.0-or-later
// The model's load and save against the floor the disk sets: a plain fread of the same file,
// and a plain write of the same bytes with the same sync and rename. Wall-clock time
// throughout, since a sync waits without using the processor.

#include "fixtures/RomFixture.h"
#include "model/GameVersion.h"
#include "model/Pictures.h"
#include "model/RivalBattles.h"
#include "model/RomImage.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "model/YellowPartner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace gauntry;
namespace fs = std::filesystem;

namespace {

// One 1 MiB game of each version in a fresh folder, made once for the whole run.
struct TFiles {
    fixtures::TTempDir dir;
    std::string Path(TGameVersion version) const {
        return (dir / (std::string(VersionDisplayName(version).substr(9)) + ".gb")).u8string();
    }
    TFiles() {
        for (auto version : {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow})
            fixtures::WriteFile(fs::u8path(Path(version)), fixtures::BuildRom(version));
    }
};

const TFiles& Files() {
    static const TFiles files;
    return files;
}

const TGameVersion Versions[] = {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow};

// Everything the window shows: the starter tab and every rival party of the table.
void ReadEverything(const TRomImage& image, TGameVersion version) {
    if (IsYellow(version))
        benchmark::DoNotOptimize(ReadYellowOpeningSites(image));
    else
        benchmark::DoNotOptimize(ReadStarterSites(image, version));
    for (const TRivalBattle& battle : RivalBattleTable(version))
        benchmark::DoNotOptimize(ReadRivalParty(image, battle));
}

// Every value the window writes, changed with each round so that the bytes really move.
void WriteEverything(TRomImage& image, TGameVersion version, int round) {
    const int species = 1 + round % 150;
    const auto level = static_cast<std::uint8_t>(1 + round % 100);
    if (IsYellow(version)) {
        TYellowOpening opening;
        opening.oakCatch = {level, species};
        opening.following = species;
        opening.heroStarter = {level, species};
        opening.rivalStarter = {level, species};
        WriteYellowOpeningSites(image, opening);
    } else {
        TRedBlueStarters starters;
        starters.starters = {species, species + 1, species - 1};
        starters.firstBattle = {{{level, species}, {level, species}, {level, species}}};
        WriteStarterSites(image, version, starters);
    }
    for (const TRivalBattle& battle : RivalBattleTable(version)) {
        TRivalParty party;
        party.size = battle.size;
        for (int k = 0; k < battle.size; ++k)
            party.members[static_cast<std::size_t>(k)] = {level, species};
        WriteRivalParty(image, battle, party);
    }
}

// (a) Open as the window does it: load, detect, read every value.
void BM_LoadDetectReadAll(benchmark::State& state) {
    const TGameVersion version = Versions[state.range(0)];
    const std::string path = Files().Path(version);
    for (auto _ : state) {
        TRomImage image;
        image.LoadFromFile(path);
        const TGameVersion detected = DetectVersion(image);
        ReadEverything(image, detected);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_LoadDetectReadAll)->DenseRange(0, 2)->UseRealTime();

// (b) Save as the window does it: write every value, then the safe save with its sync.
void BM_WriteAllAndSave(benchmark::State& state) {
    const TGameVersion version = Versions[state.range(0)];
    const std::string path = Files().Path(version);
    TRomImage image;
    image.LoadFromFile(path);
    int round = 0;
    for (auto _ : state) {
        WriteEverything(image, version, round++);
        image.SaveToFile(path);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_WriteAllAndSave)->DenseRange(0, 2)->UseRealTime();

// (d) Every species' front picture of an image with its colours, as the window decodes them
// the first time a list drops down: all 151, which should take well under 2 ms.
void BM_AllFrontPictures(benchmark::State& state) {
    const TGameVersion version = Versions[state.range(0)];
    const TRomImage image = fixtures::BuildImage(version);
    for (auto _ : state)
        for (int species = 1; species <= 151; ++species) {
            TPictureRead read = ReadFrontPicture(image, version, species);
            if (!read.picture)
                throw std::runtime_error(read.error);
            benchmark::DoNotOptimize(read);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 151);
}
BENCHMARK(BM_AllFrontPictures)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Yellow's partner: what export and the web page's every view cost to classify each part, and
// what a save costs to write them for a partner whose texts move (Butterfree) and back.
void BM_ReadYellowPartner(benchmark::State& state) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    if (state.range(0) == 1) {
        image.WriteByte(0xFCDC9, static_cast<std::uint8_t>(0x7D + 1)); // Butterfree
        WriteYellowPartner(image, TGameVersion::Yellow);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadYellowPartner(image, TGameVersion::Yellow));
}
BENCHMARK(BM_ReadYellowPartner)->ArgName("written")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WriteYellowPartner(benchmark::State& state) {
    TRomImage image = fixtures::BuildImage(TGameVersion::Yellow);
    int round = 0;
    for (auto _ : state) {
        image.WriteByte(0xFCDC9, static_cast<std::uint8_t>(round++ % 2 ? 0x54 + 1 : 0x7D + 1));
        benchmark::DoNotOptimize(WriteYellowPartner(image, TGameVersion::Yellow));
    }
}
BENCHMARK(BM_WriteYellowPartner)->Unit(benchmark::kMicrosecond);

// One plain fread of the whole file into `buffer`: the floor that the loads are held against.
void PlainRead(const std::string& path, std::uint8_t* buffer) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    const std::size_t got = std::fread(buffer, 1, fixtures::RomSize, file);
    std::fclose(file);
    if (got != fixtures::RomSize)
        throw std::runtime_error("short read of " + path);
}

// (c) The floor for (a): open, allocate a buffer of the file's size, one fread, close.
void BM_PlainFread(benchmark::State& state) {
    const std::string path = Files().Path(TGameVersion::Red);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[fixtures::RomSize]);
        PlainRead(path, buffer.get());
        benchmark::DoNotOptimize(buffer[fixtures::RomSize - 1]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_PlainFread)->UseRealTime();

// The same into one buffer kept for the whole run: the very least a load can cost.
void BM_PlainFreadReusedBuffer(benchmark::State& state) {
    const std::string path = Files().Path(TGameVersion::Red);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[fixtures::RomSize]);
    for (auto _ : state) {
        PlainRead(path, buffer.get());
        benchmark::DoNotOptimize(buffer[fixtures::RomSize - 1]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_PlainFreadReusedBuffer)->UseRealTime();

// The same into a std::vector, which zero-fills before the read: what the image's own
// storage costs on top of the read itself.
void BM_PlainFreadIntoVector(benchmark::State& state) {
    const std::string path = Files().Path(TGameVersion::Red);
    for (auto _ : state) {
        std::vector<std::uint8_t> buffer(fixtures::RomSize);
        PlainRead(path, buffer.data());
        benchmark::DoNotOptimize(buffer.back());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_PlainFreadIntoVector)->UseRealTime();

#ifndef _WIN32

// (c) The floor for (b): the same bytes to a new file beside the old one, fsync, rename over.
// With range 1 the folder is synced after the rename as well, as the save does it.
void BM_PlainWriteSyncRename(benchmark::State& state) {
    const bool syncFolder = state.range(0) != 0;
    const std::string path = Files().Path(TGameVersion::Red);
    const std::string temp = path + ".plain";
    const std::string folder = Files().dir.Path().u8string();
    const std::vector<std::uint8_t> bytes = fixtures::BuildRom(TGameVersion::Red);
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + temp);
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        const bool ok = written == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok || std::rename(temp.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot write " + temp);
        if (syncFolder) {
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dir);
            ::close(dir);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_PlainWriteSyncRename)->Arg(0)->Arg(1)->UseRealTime();

#endif

// The comparison a save makes right before its rename, on its own: a 1 MiB file that still
// holds what was read (the whole file is read and compared), and one changed in its first
// chunk (one read). The window makes the same comparison when it is activated.
void BM_CompareWithFile(benchmark::State& state) {
    fixtures::TTempDir dir;
    const std::vector<std::uint8_t> rom = fixtures::BuildRom(TGameVersion::Red);
    const std::string path = dir.Write("game.gb", rom).u8string();
    std::vector<std::uint8_t> expected = rom;
    if (state.range(0) != 0)
        expected[0x150] ^= 0xFF;
    const TOnDisk wanted = state.range(0) != 0 ? TOnDisk::Differs : TOnDisk::Same;
    for (auto _ : state)
        if (CompareWithFile(path, expected) != wanted)
            state.SkipWithError("the comparison is wrong");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_CompareWithFile)->ArgName("changed")->Arg(0)->Arg(1)->UseRealTime();

// What the comparison before the rename leaves open: the time from the end of its last read to
// the return of the rename, during which another program's write is not seen. The counter
// to_rename is the part before the rename is called; the rest is the rename itself, which on
// ext4 waits for the replaced file's blocks to be freed.
class TTimedFileSystem : public TFileSystem {
public:
    using TClock = std::chrono::steady_clock;
    long Read(int fd, void* data, std::size_t size) override {
        const long got = TFileSystem::Read(fd, data, size);
        lastRead = TClock::now();
        return got;
    }
    int Rename(const std::string& from, const std::string& to) override {
        renaming = TClock::now();
        const int result = TFileSystem::Rename(from, to);
        renamed = TClock::now();
        return result;
    }
    TClock::time_point lastRead, renaming, renamed;
};

void BM_WindowLeftBeforeTheRename(benchmark::State& state) {
    fixtures::TTempDir dir;
    std::vector<std::uint8_t> bytes = fixtures::BuildRom(TGameVersion::Red);
    const std::string path = dir.Write("game.gb", bytes).u8string();
    TTimedFileSystem timed;
    double toRename = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> next = bytes;
        next[0x1D203] = static_cast<std::uint8_t>(next[0x1D203] + 1);
        SaveWholeFile(path, next, bytes, timed);
        bytes.swap(next);
        state.SetIterationTime(
            std::chrono::duration<double>(timed.renamed - timed.lastRead).count());
        toRename += std::chrono::duration<double>(timed.renaming - timed.lastRead).count();
    }
    state.counters["to_rename_us"] = toRename * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowLeftBeforeTheRename)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
