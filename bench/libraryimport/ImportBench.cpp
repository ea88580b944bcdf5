// Importing an exported library of 10,000 and of 20,000 clips (the largest history the
// settings offer) of realistic size into an empty library: the clips checked, summarised,
// filed in the list and the search index and handed to the store's writer, all on the
// main thread, which the window waits for. The writes reach the store afterwards, in the
// background.

#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "../support/CorpusLibrary.hpp"
#include "../support/LibraryStack.hpp"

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

BENCHMARK(BM_ImportIntoAnEmptyLibrary)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
