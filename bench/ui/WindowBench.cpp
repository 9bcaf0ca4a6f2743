// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Open and Save in the offscreen window, on a 1 MiB image: the time from the
// user's choice to the filled tabs, and from Save to the tabs read back. Compare with the
// core's own load-and-read and write-and-save (model_bench): the window should add little.
// Wall-clock time, since a save waits on the disk. Then an edit, from the change in a control
// to the window updated, and the memory its history holds.

#include "fixtures/RomFixture.h"
#include "model/LayoutCheck.h"
#include "model/RivalBattles.h"
#include "model/Species.h"
#include "model/StarterSites.h"
#include "model/YellowOpening.h"
#include "ui/FileWatch.h"
#include "ui/Unit1.h"
#include "ui/UserDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace gauntry;

namespace {

// Answers every Open with the same file and lets every message pass unseen.
class TSilentDialogs : public TUserDialogs {
public:
    QString path;
    std::optional<QString> AskRomPath(QWidget*) override { return path; }
    void Warn(QWidget*, const QString&) override {}
    void Inform(QWidget*, const QString&, const QString&) override {}
    int errors = 0;
    void ReportError(QWidget*, const QString& text) override {
        if (!expectErrors)
            qFatal("%s", qPrintable(text));
        ++errors;
    }
    bool expectErrors = false;
    bool AskYesNo(QWidget*, const QString&) override { return true; }
    TUnsavedAnswer AskSaveEdits(QWidget*, const QString&) override {
        return TUnsavedAnswer::Discard;
    }
    TBothChangedAnswer AskBothChanged(QWidget*, const QString&) override {
        return TBothChangedAnswer::KeepMine;
    }
    std::optional<QString> AskSaveRomPath(QWidget*, const QString&) override { return path; }
    std::optional<QString> AskPatchPath(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<TRandomizeOptions> AskRandomize(QWidget*, const TRandomizeOptions&) override {
        return std::nullopt;
    }
    std::optional<TEmulatorChoice> AskEmulator(QWidget*, const TEmulatorChoice&,
                                               const QString&) override {
        return std::nullopt;
    }
    bool OpenAddress(const QUrl&) override { return true; }
};

const TGameVersion Versions[] = {TGameVersion::Red, TGameVersion::Blue, TGameVersion::Yellow};

struct TBench {
    fixtures::TTempDir dir;
    TSilentDialogs dialogs;
    TfrmMain window{dialogs};
    explicit TBench(TGameVersion version) {
        const auto path = dir.Write("game.gb", fixtures::BuildRom(version));
        dialogs.path = QString::fromStdString(path.string());
        window.show();
        QApplication::processEvents();
    }
};

// Start-up as the application makes its window: made, shown and drawn; then destroyed, off
// the clock.
void BM_WindowStart(benchmark::State& state) {
    TSilentDialogs dialogs;
    for (auto _ : state) {
        auto window = std::make_unique<TfrmMain>(dialogs);
        window->show();
        QApplication::processEvents();
        window->repaint();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowStart)->UseRealTime()->Unit(benchmark::kMillisecond);

// What Open asks of the core, without the window: load, detect, check the layout, and read
// the Starter tab and the first rival party. The floor for BM_OpenToFilled.
void BM_CoreOpen(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    const std::string path = bench.dialogs.path.toStdString();
    for (auto _ : state) {
        TRomImage image;
        image.LoadFromFile(path);
        const TGameVersion version = DetectVersion(image);
        benchmark::DoNotOptimize(CheckLayout(image, version));
        if (IsYellow(version))
            benchmark::DoNotOptimize(ReadYellowOpeningSites(image));
        else
            benchmark::DoNotOptimize(ReadStarterSites(image, version));
        benchmark::DoNotOptimize(ReadRivalParty(image, *FindRivalBattle(version, 0, 1)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_CoreOpen)->DenseRange(0, 2)->UseRealTime();

// File, Open ROM... once the user has chosen the file: load, detect, fill both tabs. The
// tabs are disabled beforehand, as the command leaves them while its dialog is up.
void BM_OpenToFilled(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    auto* tabs = bench.window.findChild<QWidget*>(QStringLiteral("PageControl1"));
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setEnabled(false);
        state.ResumeTiming();
        bench.window.OpenRomFile(bench.dialogs.path);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_OpenToFilled)->DenseRange(0, 2)->UseRealTime();

// The whole command, with a dialog that answers at once.
void BM_OpenCommand(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    for (auto _ : state)
        bench.window.mnuOpenClick();
}
BENCHMARK(BM_OpenCommand)->DenseRange(0, 2)->UseRealTime();

// A 6 GiB file (sparse) chosen in the dialog: refused from its size, the window as it was.
// Compare with BM_OpenCommand; run alone under /usr/bin/time for the peak memory.
void BM_OpenRefusesA6GiBFile(benchmark::State& state) {
    TBench bench(TGameVersion::Red);
    bench.window.mnuOpenClick();
    const auto huge = bench.dir.Write("huge.gb", {});
    std::filesystem::resize_file(huge, 6ull << 30);
    bench.dialogs.path = QString::fromStdString(huge.string());
    bench.dialogs.expectErrors = true;
    for (auto _ : state)
        bench.window.mnuOpenClick();
    if (bench.dialogs.errors != static_cast<int>(state.iterations()))
        state.SkipWithError("the file was not refused");
}
BENCHMARK(BM_OpenRefusesA6GiBFile)->UseRealTime();

// The same, up to the window drawn with its new content.
void BM_OpenToPainted(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    for (auto _ : state) {
        bench.window.mnuOpenClick();
        bench.window.repaint();
    }
}
BENCHMARK(BM_OpenToPainted)->DenseRange(0, 2)->UseRealTime();

// The first drop-down of a species list after Open, shown and drawn: where the pictures of
// the file are decoded. Open is off the clock.
void BM_FirstListShown(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    auto* list = bench.window.findChild<QComboBox*>(QStringLiteral("cmbStart1"));
    for (auto _ : state) {
        state.PauseTiming();
        bench.window.mnuOpenClick();
        QApplication::processEvents();
        state.ResumeTiming();
        list->showPopup();
        list->view()->repaint();
        state.PauseTiming();
        list->hidePopup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstListShown)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// File, Save ROM: write the values shown, save the file safely, read both tabs back. A level
// changes each round so that the bytes really move.
void BM_SaveToReloaded(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    bench.window.mnuOpenClick();
    auto* level = bench.window.findChild<QSpinBox*>(QStringLiteral("txtrlevel1"));
    int round = 0;
    for (auto _ : state) {
        level->setValue(1 + round++ % 100);
        bench.window.mnuSaveClick();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_SaveToReloaded)->DenseRange(0, 2)->UseRealTime();

// One edit in a control: the window writes what the controls show into a copy of the image
// and compares it with the file as last opened or saved, to mark the title. Each keystroke
// pays this, so it must stay far below what a user can notice.
void BM_EditToMarked(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    bench.window.mnuOpenClick();
    auto* level = bench.window.findChild<QSpinBox*>(QStringLiteral("txtrlevel1"));
    int round = 0;
    for (auto _ : state)
        level->setValue(1 + round++ % 100);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_EditToMarked)->DenseRange(0, 2);

// Edits that alternate between two members of the party on show, so that no edit continues
// the one before: from the change in a control to the window updated, its mark and its Edit
// menu included.
void BM_EditToUpdated(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    bench.window.mnuOpenClick();
    QSpinBox* const levels[2] = {
        bench.window.findChild<QSpinBox*>(QStringLiteral("txtrlevel1")),
        bench.window.findChild<QSpinBox*>(QStringLiteral("txtrlevel2")),
    };
    int round = 0;
    for (auto _ : state) {
        levels[round % 2]->setValue(1 + round / 2 % 100);
        ++round;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_EditToUpdated)->DenseRange(0, 2);

#if defined(__GLIBC__)
// The heap in use, as the C library counts it: Qt allocates its private data with new and
// its strings with malloc, and both end up here.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// The memory a history of 200 steps holds: the heap in use after 200 edits that each start a
// step of their own, less the heap in use before them. Open starts every round with an empty
// history. The edits alternate between two members, or between a PokéBall and The Rival
// Follows the Starters, whose step keeps the bytes it changed in the parties.
void BM_HistoryOf200Steps(benchmark::State& state) {
    const bool rivalFollows = state.range(1) != 0;
    TBench bench(Versions[state.range(0)]);
    auto* window = &bench.window;
    QSpinBox* const levels[2] = {
        window->findChild<QSpinBox*>(QStringLiteral("txtrlevel1")),
        window->findChild<QSpinBox*>(QStringLiteral("txtrlevel2")),
    };
    auto* ball = window->findChild<QComboBox*>(QStringLiteral("cmbStart2"));
    auto* rivalStarter = window->findChild<QComboBox*>(QStringLiteral("cmbyrivalstart"));
    auto* follow = window->findChild<QAction*>(QStringLiteral("mnuRivalFollows"));
    const int lines[2] = {*FindSpecies("Pikachu"), *FindSpecies("Eevee")};
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->mnuOpenClick();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        for (int step = 0; step < 200; ++step) {
            if (!rivalFollows)
                levels[step % 2]->setValue(1 + step / 2 % 100);
            else if (step % 2 == 0)
                (IsYellow(Versions[state.range(0)]) ? rivalStarter : ball)
                    ->setCurrentIndex(lines[step / 2 % 2]);
            else
                follow->trigger();
        }
        state.PauseTiming();
        bytes = HeapInUse() - before;
        state.ResumeTiming();
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / 200;
}
BENCHMARK(BM_HistoryOf200Steps)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"version", "rivalFollows"})
    ->Iterations(20);
#endif

// The check alone, with an edit pending, as the question before Open and Quit runs it.
void BM_UnsavedEditsCheck(benchmark::State& state) {
    TBench bench(Versions[state.range(0)]);
    bench.window.mnuOpenClick();
    bench.window.findChild<QSpinBox*>(QStringLiteral("txtrlevel1"))->setValue(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.window.HasUnsavedEdits());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fixtures::RomSize);
}
BENCHMARK(BM_UnsavedEditsCheck)->DenseRange(0, 2);

// What watching the file adds: at start only the document's watch object, with no system
// watcher; at the first Open the system's watcher on the file and its folder.
void BM_FileWatchMade(benchmark::State& state) {
    for (auto _ : state) {
        TFileWatch watch;
        benchmark::DoNotOptimize(&watch);
    }
}
BENCHMARK(BM_FileWatchMade);

void BM_FileWatchFollowsTheFirstFile(benchmark::State& state) {
    TBench bench(TGameVersion::Red);
    for (auto _ : state) {
        TFileWatch watch;
        watch.Follow(bench.dialogs.path);
    }
}
BENCHMARK(BM_FileWatchFollowsTheFirstFile)->UseRealTime();

// Coming back to the window from another: with a file open, the file is compared with the
// bytes last read (1 MiB, unchanged); without one, the activation alone, for comparison.
void BM_ComingBack(benchmark::State& state) {
    TBench bench(TGameVersion::Red);
    if (state.range(0) != 0)
        bench.window.mnuOpenClick();
    QWidget elsewhere;
    elsewhere.show();
    for (auto _ : state) {
        QApplication::setActiveWindow(&elsewhere);
        QApplication::processEvents();
        QApplication::setActiveWindow(&bench.window);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ComingBack)->ArgName("fileOpen")->Arg(0)->Arg(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
