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

#include "../support/ClipCorpus.hpp"
#include "../support/LibraryStack.hpp"

namespace {

using namespace morvane;

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "morvane_bench_libraryimport";
    static char *argv[] = {name, nullptr};
    static auto *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

std::vector<ClipboardItem> exported(std::size_t count)
{
    std::vector<ClipboardItem> items;
    const auto texts = bench::clipTexts(count);
    const auto start = Clock::now() - std::chrono::hours(24 * 30);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ClipboardItem item;
        item.id = Uuid::generate();
        item.rawText = texts[i];
        item.normalizedText = texts[i];
        item.createdAt = item.updatedAt = start + std::chrono::seconds(i);
        item.contentHash = ClipboardItem::hash(item.rawText);
        items.push_back(std::move(item));
    }
    return items;
}

void BM_ImportIntoAnEmptyLibrary(benchmark::State &state)
{
    application();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto items = exported(count);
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
