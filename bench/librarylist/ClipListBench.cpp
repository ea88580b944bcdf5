// A keystroke in the library search over 10,000 clips of realistic size: the library model
// asks the search index and the clip list model brings its rows to the new results, as the
// panel's list would see it; and an arrow key moving the selection through the list, at
// 10,000 and 100,000 clips. One frame is 16 ms.

#include <map>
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

Library &library(std::size_t count = 10'000)
{
    bench::offscreenApplication();
    static std::map<std::size_t, std::unique_ptr<Library>> shared;
    auto &made = shared[count];
    if (!made) {
        made = std::make_unique<Library>(count);
    }
    return *made;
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

// An arrow key in the list: the selection moves one row down, then back up, with the whole
// list shown or a search's results.
void BM_ArrowKeyInTheList(benchmark::State &state)
{
    auto &lib = library(static_cast<std::size_t>(state.range(0)));
    lib.model.setQuery(state.range(1) != 0 ? "review" : "");
    lib.model.selectFirstIfNeeded();
    int step = 1;
    for (auto _ : state) {
        lib.model.moveSelection(step);
        step = -step;
    }
    state.counters["rows"] = static_cast<double>(lib.model.clipIDs().size());
    lib.model.setQuery("");
}

// Deleting the clip at the top of the list, as Ctrl+Backspace does, with the whole list shown
// or a search's results: the repository drops its row, the list follows, and the rows are
// placed again, each asked whether it shows a preview line as the list's layout asks, the
// first screen's rows read for paint.
void BM_DeleteAClip(benchmark::State &state)
{
    auto &lib = library(static_cast<std::size_t>(state.range(0)));
    lib.model.setQuery(state.range(1) != 0 ? "review" : "");
    for (auto _ : state) {
        lib.repository.deleteClip(lib.list.ids().front());
        for (int row = 0; row < lib.list.rowCount(); ++row)
            benchmark::DoNotOptimize(lib.list.hasPreview(row));
        for (int row = 0; row < 12; ++row)
            benchmark::DoNotOptimize(lib.list.index(row).data());
    }
    state.counters["rows"] = lib.list.rowCount();
    lib.model.setQuery("");
}

// 10,000 and 100,000 clips, each with the whole list shown and with a search's results.
void clipsAndQuery(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"clips", "query"});
    for (const std::int64_t clips : {10'000, 100'000}) {
        benchmark->Args({clips, 0})->Args({clips, 1});
    }
}

BENCHMARK(BM_DeleteAClip)->Apply(clipsAndQuery)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ArrowKeyInTheList)->Apply(clipsAndQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLetterOfASearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowingAWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RareWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsOfAFirstLetter)->Unit(benchmark::kMillisecond);

} // namespace
