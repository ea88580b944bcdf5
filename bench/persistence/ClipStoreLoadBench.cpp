// The clip library's SQLite store: loading 10,000 clips of realistic size at start,
// every field filled as the library fills it, and writing 10,000 new clips: as the
// store's writer hands them over when they wait together (one transaction), and, for
// comparison, one transaction each as the writer did before.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/ClipCorpus.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "store/persistence/SqliteClipboardStore.hpp"

namespace {

using namespace morvane;

class StoreFolder {
public:
    StoreFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~StoreFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

ClipSummary summaryFor(std::string text, std::size_t index)
{
    ClipSummary summary;
    auto &item = summary.item;
    item.id = Uuid::generate();
    item.contentHash = ClipboardItem::hash(text);
    item.createdAt = dateFromReferenceSecondsUnchecked(700'000'000.0 + static_cast<double>(index));
    item.updatedAt = item.createdAt;
    item.sourceApplicationName = "Terminal";
    item.sourceBundleIdentifier = "org.gnome.Terminal";
    item.detectedFormat = ContentFormat::shellOutput;
    summary.title = text.substr(0, std::min<std::size_t>(text.find('\n'), 60));
    summary.preview = text.substr(0, 200);
    // The clip factory bounds the search text to 12,000 characters of the clip.
    summary.searchText = summary.title + "\nTerminal\nTerminal\n" + text.substr(0, 12'000);
    item.normalizedText = text;
    item.rawText = std::move(text);
    return summary;
}

void loadClips(benchmark::State &state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    StoreFolder folder;
    const auto path = folder.path / SqliteClipboardStore::fileName;
    {
        SqliteClipboardStore store(path);
        auto texts = bench::clipTexts(count);
        std::vector<StoreWrite> writes;
        for (std::size_t i = 0; i < count; ++i) {
            writes.push_back(StoreWrite::upsert(summaryFor(std::move(texts[i]), i)));
        }
        store.applyAll(writes);
    }
    SqliteClipboardStore store(path);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto load = store.loadClips();
        bytes = 0;
        for (const auto &text : load.foldedSearchTexts) {
            bytes += text.size();
        }
        benchmark::DoNotOptimize(load.clips.data());
    }
    state.counters["clips"] = static_cast<double>(count);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void bulkInsert(benchmark::State &state, bool whole)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    auto texts = bench::clipTexts(count);
    std::vector<StoreWrite> writes;
    writes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        writes.push_back(StoreWrite::upsert(summaryFor(std::move(texts[i]), i)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        StoreFolder folder;
        {
            SqliteClipboardStore store(folder.path / SqliteClipboardStore::fileName);
            state.ResumeTiming();
            if (whole) {
                store.applyAll(writes);
            } else {
                for (const auto &write : writes) {
                    store.apply(write);
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["clips"] = static_cast<double>(count);
}

} // namespace

BENCHMARK_CAPTURE(bulkInsert, oneTransaction, true)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(bulkInsert, transactionEach, false)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(loadClips)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5);
