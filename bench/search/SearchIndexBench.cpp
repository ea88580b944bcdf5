// SearchIndex over libraries of realistic clips (bench/support/ClipCorpus.hpp: 200 B to
// 20 KB, one in fifty of 200 KB, prose, code and shell output). Entries are built as the
// library builds them: the title generator's title, the clip factory's search text
// (bounded to the first 12,000 characters) and collection names, folded. Each query is
// also run through EveryEntryScan.hpp, the earlier index that tested every entry, so
// that both figures come from the same run on the same machine.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/ClipCorpus.hpp"
#include "EveryEntryScan.hpp"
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

std::vector<SearchEntry> makeEntries(std::size_t count, unsigned seed = 20240611)
{
    auto texts = bench::clipTexts(count, seed);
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
        // One clip in a thousand holds a word no other clip has.
        if (i % 1000 == 500)
            item.normalizedText += " quokka";
        const auto title = TitleGenerator::title(item.normalizedText, item.detectedFormat);
        entries.push_back({item.id, SearchFolding::fold(title),
                           SearchFolding::fold(ClipFactory::searchText(title, item)),
                           SearchFolding::fold(collections[i % std::size(collections)]),
                           item.createdAt});
    }
    return entries;
}

const std::vector<SearchEntry> &entries(std::size_t count)
{
    static const auto small = makeEntries(10'000);
    static const auto large = makeEntries(100'000);
    return count == 10'000 ? small : large;
}

const SearchIndex &library(std::size_t count)
{
    static const SearchIndex small(entries(10'000));
    static const SearchIndex large(entries(100'000));
    return count == 10'000 ? small : large;
}

// 200 characters copied out of a clip of the library and pasted back as the query.
const std::string &pastedQuery()
{
    static const std::string query = [] {
        const auto &text = entries(100'000)[4242].searchText;
        return text.substr(text.size() / 2, 200);
    }();
    return query;
}

// A pasted token without a blank (a key or a hash): one 200-character term.
const std::string &pastedToken()
{
    static const std::string query = [] {
        std::string token;
        while (token.size() < 200)
            token += "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
        return token.substr(0, 200);
    }();
    return query;
}

template <typename Search>
void run(benchmark::State &state, const std::string &query, Search &&search)
{
    std::size_t found = 0;
    for (auto _ : state) {
        const auto ids = search(query);
        found = ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["matches"] = static_cast<double>(found);
}

void query(benchmark::State &state, const std::string &query)
{
    const auto &index = library(static_cast<std::size_t>(state.range(0)));
    run(state, query, [&](const std::string &q) { return index.search(q); });
}

void queryEveryEntry(benchmark::State &state, const std::string &query)
{
    const auto &list = entries(static_cast<std::size_t>(state.range(0)));
    run(state, query, [&](const std::string &q) { return bench::searchEveryEntry(list, q); });
}

void pasted(benchmark::State &state)
{
    query(state, pastedQuery());
}
void pastedEveryEntry(benchmark::State &state)
{
    queryEveryEntry(state, pastedQuery());
}
void token(benchmark::State &state)
{
    query(state, pastedToken());
}
void tokenEveryEntry(benchmark::State &state)
{
    queryEveryEntry(state, pastedToken());
}

// Building the index of a whole library, as the load does.
void build(benchmark::State &state)
{
    const auto &list = entries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = list;
        SearchIndex index(std::move(copy));
        benchmark::DoNotOptimize(&index);
    }
}

// One clip recorded into a full library, then removed again.
void insertAndRemove(benchmark::State &state)
{
    SearchIndex index(entries(static_cast<std::size_t>(state.range(0))));
    auto fresh = makeEntries(64, 7);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &entry = fresh[i++ % fresh.size()];
        index.insert(entry);
        index.remove(entry.id);
    }
}

void insertAndRemoveEveryEntry(benchmark::State &state)
{
    auto list = entries(static_cast<std::size_t>(state.range(0)));
    auto fresh = makeEntries(64, 7);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &entry = fresh[i++ % fresh.size()];
        bench::insertEveryEntry(list, entry);
        bench::removeEveryEntry(list, entry.id);
    }
}

// All but the oldest `kept` clips of a full library removed at once, as clearing a
// collection or lowering the history limit does; against the same ids removed one at a
// time, as the library did before.
void removeAllBut(benchmark::State &state, bool batched)
{
    const auto &list = entries(100'000);
    const auto kept = static_cast<std::size_t>(state.range(0));
    std::vector<Uuid> ids;
    for (std::size_t i = 0; i + kept < list.size(); ++i)
        ids.push_back(list[i].id);
    for (auto _ : state) {
        state.PauseTiming();
        auto index = std::make_unique<SearchIndex>(list);
        state.ResumeTiming();
        if (batched) {
            index->remove(ids);
        } else {
            for (const auto &id : ids)
                index->remove(id);
        }
        benchmark::DoNotOptimize(index.get());
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}

// None kept, a history limit's 500, and half of the library; one run each, as each builds a
// whole library's index first.
void keptShares(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(0)->Arg(500)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

#define MORVANE_QUERY(name, text)                                                                  \
    BENCHMARK_CAPTURE(query, name, std::string(text))                                              \
        ->Arg(10'000)                                                                              \
        ->Arg(100'000)                                                                             \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(queryEveryEntry, name, std::string(text))                                    \
        ->Arg(10'000)                                                                              \
        ->Arg(100'000)                                                                             \
        ->Unit(benchmark::kMillisecond)

// A word found in no clip: the earlier index read every search text to its end.
MORVANE_QUERY(absent_word, "zephyrine");
// A common word: about a third of the clips match and their results are sorted.
MORVANE_QUERY(common_word, "library");
MORVANE_QUERY(common_short_word, "the");
// A word one clip in a thousand holds.
MORVANE_QUERY(rare_word, "quokka");
// One letter, as the user starts typing: nearly every clip matches.
MORVANE_QUERY(first_letter, "e");
MORVANE_QUERY(two_terms, "config json");
MORVANE_QUERY(accented, "R\u00C9SUM\u00C9 stra\u00DFe");
BENCHMARK(pasted)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(pastedEveryEntry)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(token)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(tokenEveryEntry)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(build)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(insertAndRemove)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(insertAndRemoveEveryEntry)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(removeAllBut, batched, true)->Apply(keptShares);
BENCHMARK_CAPTURE(removeAllBut, one_at_a_time, false)->Apply(keptShares);
