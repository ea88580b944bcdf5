// The command palette over a library of 10,000 and of 100,000 clips of realistic size: a
// keystroke in its field (the library's index asked, the clips it finds and the commands
// that match ranked into rows) and a step of the highlight with the arrow keys. One frame
// is 16 ms.

#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "../support/CorpusLibrary.hpp"
#include "../support/LibraryStack.hpp"
#include "app/palette/CommandPalette.hpp"

namespace {

using namespace morvane;

struct Library : bench::LibraryStack {
    explicit Library(std::size_t count)
        : LibraryStack("morvane-bench-palette-")
    {
        // The history keeps every clip imported, not the setting's default number.
        settings.setHistoryLimit(static_cast<std::int64_t>(count) * 2);
        repository.importItems(bench::corpusClips(count));
    }

    CommandPalette palette{model, PaletteHost{}};
};

Library &library(std::int64_t count)
{
    // One library of each size for the whole run, over the application's clipboard.
    bench::offscreenApplication();
    static Library small(10'000);
    if (count == 10'000)
        return small;
    static Library large(100'000);
    return large;
}

// Typing one more letter and taking it back, over and over: each step is one keystroke.
void keystrokes(benchmark::State &state, std::vector<std::string> steps)
{
    auto &lib = library(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        lib.palette.setQuery(steps[i++ % steps.size()]);
        benchmark::DoNotOptimize(lib.palette.rowCount());
    }
    lib.palette.setQuery(steps.back());
    state.counters["rows"] = lib.palette.rowCount();
    lib.palette.setQuery("");
}

void BM_PaletteFirstLetter(benchmark::State &state)
{
    keystrokes(state, {"", "r"});
}

void BM_PaletteWordSearch(benchmark::State &state)
{
    keystrokes(state, {"revie", "review"});
}

// The highlight moved down and up again through the rows of a query.
void BM_PaletteArrowKey(benchmark::State &state)
{
    auto &lib = library(state.range(0));
    lib.palette.setQuery("r");
    int step = 1;
    for (auto _ : state) {
        lib.palette.move(step);
        step = -step;
    }
    lib.palette.setQuery("");
}

BENCHMARK(BM_PaletteFirstLetter)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteWordSearch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteArrowKey)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
