// A keystroke in the library search over 10,000 clips of realistic size: the library model
// asks the search index and the clip list model brings its rows to the new results, as the
// panel's list would see it. One frame is 16 ms.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "../support/CorpusLibrary.hpp"
#include "../support/LibraryStack.hpp"
#include "app/library/ClipListModel.hpp"

namespace {

using namespace morvane;

struct Library : bench::LibraryStack {
    explicit Library(std::size_t count)
        : LibraryStack("morvane-bench-librarylist-")
    {
        // The history keeps every clip imported, not the setting's default number.
        settings.setHistoryLimit(static_cast<std::int64_t>(count) * 2);
        repository.importItems(bench::corpusClips(count));
    }

    ClipListModel list{model};
};

Library &library()
{
    bench::offscreenApplication();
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
