// A keystroke in the library search over 10,000 clips of realistic size: the library model
// asks the search index and the clip list model brings its rows to the new results, as the
// panel's list would see it. One frame is 16 ms.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "../support/ClipCorpus.hpp"
#include "../support/LibraryStack.hpp"
#include "app/library/ClipListModel.hpp"

namespace {

using namespace morvane;

QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "morvane_bench_librarylist";
    static char *argv[] = {name, nullptr};
    static auto *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

struct Library : bench::LibraryStack {
    explicit Library(std::size_t count)
        : LibraryStack("morvane-bench-librarylist-")
    {
        application();
        // The history keeps every clip imported, not the setting's default number.
        settings.setHistoryLimit(static_cast<std::int64_t>(count) * 2);
        std::vector<ClipboardItem> items;
        const auto texts = bench::clipTexts(count);
        const auto start = Clock::now() - std::chrono::hours(24 * 30);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ClipboardItem item;
            item.id = Uuid::generate();
            item.rawText = texts[i];
            item.normalizedText = texts[i];
            item.createdAt = item.updatedAt = start + std::chrono::seconds(i);
            items.push_back(std::move(item));
        }
        repository.importItems(std::move(items));
    }

    ClipListModel list{model};
};

Library &library()
{
    static Library shared(10'000);
    return shared;
}

// Typing one more letter and taking it back, over and over: each step is one keystroke.
void keystrokes(benchmark::State &state, std::vector<std::string> steps)
{
    auto &lib = library();
    std::size_t i = 0;
    for (auto _ : state) {
        lib.model.setQuery(steps[i++ % steps.size()]);
        benchmark::DoNotOptimize(lib.list.rowCount());
    }
    lib.model.setQuery(steps.back());
    state.counters["rows"] = lib.list.rowCount();
    lib.model.setQuery("");
}

// The library model's part alone: the search and the join with the collection's clips.
void BM_ResultsOfAFirstLetter(benchmark::State &state)
{
    auto &lib = library();
    lib.model.setQuery("r");
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.model.clipIDs());
    lib.model.setQuery("");
}

void BM_FirstLetterOfASearch(benchmark::State &state)
{
    keystrokes(state, {"", "r"});
}

void BM_NarrowingAWordSearch(benchmark::State &state)
{
    keystrokes(state, {"revie", "review"});
}

void BM_RareWordSearch(benchmark::State &state)
{
    keystrokes(state, {"deadlin", "deadline me"});
}

BENCHMARK(BM_FirstLetterOfASearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowingAWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RareWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsOfAFirstLetter)->Unit(benchmark::kMillisecond);

} // namespace
