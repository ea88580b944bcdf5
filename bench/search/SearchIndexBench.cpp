// SearchIndex.search over libraries of realistic clips (bench/support/ClipCorpus.hpp:
// 200 B to 20 KB, one in fifty of 200 KB, prose, code and shell output). Entries are
// built as the library builds them: the title generator's title, the clip factory's
// search text (bounded to the first 12,000 characters) and collection names, folded.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/ClipCorpus.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/parsing/ClipFactory.hpp"
#include "core/parsing/TitleGenerator.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/search/SearchIndex.hpp"

namespace {

using namespace morvane;

const char *const apps[] = {"Firefox", "Terminal", "Code", "Claude Code", ""};
const char *const collections[] = {"", "claude", "cli text", "code", "browser", "links favorites"};
const ContentFormat formats[] = {ContentFormat::plainText, ContentFormat::markdown,
                                 ContentFormat::sourceCode, ContentFormat::shellOutput};

std::vector<SearchEntry> makeEntries(std::size_t count)
{
    auto texts = bench::clipTexts(count);
    std::vector<SearchEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ClipboardItem item;
        item.id = Uuid::generate();
        item.normalizedText = std::move(texts[i]);
        item.detectedFormat = formats[i % std::size(formats)];
        if (*apps[i % std::size(apps)] != '\0')
            item.sourceApplicationName = apps[i % std::size(apps)];
        item.createdAt = dateFromReferenceSecondsUnchecked(static_cast<double>(count - i));
        const auto title = TitleGenerator::title(item.normalizedText, item.detectedFormat);
        entries.push_back({item.id, SearchFolding::fold(title),
                           SearchFolding::fold(ClipFactory::searchText(title, item)),
                           SearchFolding::fold(collections[i % std::size(collections)]),
                           item.createdAt});
    }
    return entries;
}

const SearchIndex &library(std::size_t count)
{
    static const SearchIndex small(makeEntries(10'000));
    static const SearchIndex large(makeEntries(100'000));
    return count == 10'000 ? small : large;
}

void search(benchmark::State &state, const char *query)
{
    const auto &index = library(static_cast<std::size_t>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto ids = index.search(query);
        found = ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    std::size_t bytes = 0;
    for (const auto &entry : index.entries)
        bytes += entry.searchText.size();
    state.counters["matches"] = static_cast<double>(found);
    state.counters["indexMB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

// A word found in no clip: every search text is read to its end (the worst case).
BENCHMARK_CAPTURE(search, absent_word, "zephyrine")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
// A common word: about a third of the clips match and their results are sorted.
BENCHMARK_CAPTURE(search, common_word, "the")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
// One letter, as the user starts typing.
BENCHMARK_CAPTURE(search, first_letter, "e")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
// Two terms, the second tried only on entries that matched the first.
BENCHMARK_CAPTURE(search, two_terms, "config json")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
// Accented query, folded like the entries.
BENCHMARK_CAPTURE(search, accented, "R\u00C9SUM\u00C9 stra\u00DFe")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
