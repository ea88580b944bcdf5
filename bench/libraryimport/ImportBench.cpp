// Importing an exported library of 10,000 and of 20,000 clips (the largest history the
// settings offer) of realistic size into an empty library: the clips checked, summarised,
// filed in the list and the search index and handed to the store's writer, all on the
// main thread, which the window waits for. The writes reach the store afterwards, in the
// background. And exporting such a library: its clips gathered with their texts (the store
// reads them on its own thread, the main thread joins them to the library's current
// fields) and the file written entry by entry.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "../support/CorpusLibrary.hpp"
#include "../support/LibraryStack.hpp"
#include "app/settings/LibraryTransfer.hpp"

namespace {

using namespace morvane;

void BM_ImportIntoAnEmptyLibrary(benchmark::State &state)
{
    bench::offscreenApplication();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto items = bench::corpusClips(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto stack = std::make_unique<bench::LibraryStack>("morvane-bench-import-");
        stack->settings.setHistoryLimit(static_cast<std::int64_t>(count));
        auto copy = items;
        state.ResumeTiming();
        const auto outcome = stack->repository.importItems(std::move(copy));
        state.PauseTiming();
        // Clips over the longest the capture settings take are left out, as in the program.
        state.counters["added"] = static_cast<double>(outcome.added);
        // The writes land before the next round, as they would behind the window.
        while (stack->repository.writer().isDraining())
            QGuiApplication::processEvents(QEventLoop::AllEvents, 50);
        stack.reset();
        state.ResumeTiming();
    }
}

void BM_ExportTheLibrary(benchmark::State &state)
{
    bench::offscreenApplication();
    const auto count = static_cast<std::size_t>(state.range(0));
    bench::LibraryStack stack("morvane-bench-export-");
    stack.settings.setHistoryLimit(static_cast<std::int64_t>(count));
    stack.repository.importItems(bench::corpusClips(count));
    while (stack.repository.writer().isDraining())
        QGuiApplication::processEvents(QEventLoop::AllEvents, 50);
    std::filesystem::create_directories(stack.folder);
    const auto path = QString::fromStdString((stack.folder / "library.json").string());
    double gathering = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto items = QCoro::waitFor(stack.repository.exportableItems());
        gathering +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const auto result =
            LibraryTransfer::exportItems(std::move(items).value(), path, true, Clock::now());
        state.counters["entries"] = static_cast<double>(result.count);
    }
    // Of the time above, the clips gathered with their texts.
    state.counters["gather ms"] = gathering / static_cast<double>(state.iterations());
    state.counters["file MB"] =
        static_cast<double>(std::filesystem::file_size(stack.folder / "library.json")) / 1e6;
    std::filesystem::remove_all(stack.folder);
}

BENCHMARK(BM_ExportTheLibrary)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ImportIntoAnEmptyLibrary)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
