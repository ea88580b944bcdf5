// SearchIndex.search over libraries of realistic clips: texts of 200 B to 20 KB
// (log-uniform, as copies skew small) with one in fifty of 200 KB, mixing prose, code
// and shell output. Entries are built as the library builds them: folded title,
// folded search text (bounded by the clip factory to 12,000 characters) and folded
// collection names.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/search/SearchFolding.hpp"
#include "core/search/SearchIndex.hpp"

namespace {

using namespace morvane;

const char *const proseWords[] = {
    "the",      "library",  "keeps",   "every",   "copy",     "within",  "reach",   "while",
    "Morvane",  "renders",  "Markdown", "files",  "sessions", "summary", "context", "window",
    "caf\u00E9", "r\u00E9sum\u00E9", "na\u00EFve", "stra\u00DFe", "\u05E9\u05DC\u05D5\u05DD",
    "answer",   "question", "project", "deadline", "meeting", "review",  "draft",   "notes"};
const char *const codeLines[] = {
    "    let result = try parser.parse(input, options: .strict)\n",
    "    for (auto &entry : entries) { total += entry.size(); }\n",
    "def handle_request(self, request):\n        return self.router.dispatch(request)\n",
    "const config = await loadConfig(path.join(root, 'settings.json'));\n",
    "    if err != nil { return fmt.Errorf(\"open %s: %w\", name, err) }\n"};
const char *const shellLines[] = {
    "$ git status --short\n M src/core/search/SearchIndex.cpp\n",
    "error: could not compile `morvane` due to 2 previous errors\n",
    "drwxr-xr-x  5 user staff   160 Mar  3 10:12 build\n",
    "test result: ok. 128 passed; 0 failed; 0 ignored\n",
    "npm WARN deprecated request@2.88.2: request has been deprecated\n"};
const char *const formats[] = {"Plain Text", "Markdown", "Claude", "Code", "Terminal"};
const char *const apps[] = {"Firefox", "Terminal", "Code", "Claude Code", ""};
const char *const collections[] = {"", "claude", "cli text", "code", "browser", "links favorites"};

std::string clipText(std::mt19937 &random, std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + 128);
    const int kind = static_cast<int>(random() % 3);
    while (out.size() < bytes) {
        switch (kind) {
        case 0:
            for (int i = 0; i < 12; ++i) {
                out += proseWords[random() % std::size(proseWords)];
                out += ' ';
            }
            out += ".\n";
            break;
        case 1:
            out += codeLines[random() % std::size(codeLines)];
            break;
        default:
            out += shellLines[random() % std::size(shellLines)];
            break;
        }
    }
    return out;
}

std::vector<SearchEntry> makeEntries(std::size_t count)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> logSize(std::log(200.0), std::log(20'000.0));
    std::vector<SearchEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bytes =
            i % 50 == 49 ? 200'000 : static_cast<std::size_t>(std::exp(logSize(random)));
        std::string text = clipText(random, bytes);
        // The clip factory keeps the first 12,000 characters; the texts are nearly all
        // ASCII, so bytes stand in for characters here.
        text.resize(std::min<std::size_t>(text.size(), 12'000));
        const std::string title = text.substr(0, text.find('\n')).substr(0, 60);
        const std::string searchText = title + "\n" + apps[i % std::size(apps)] + "\n" +
                                       formats[i % std::size(formats)] + "\n" + text;
        entries.push_back({Uuid::generate(), SearchFolding::fold(title),
                           SearchFolding::fold(searchText),
                           SearchFolding::fold(collections[i % std::size(collections)]),
                           dateFromReferenceSecondsUnchecked(static_cast<double>(count - i))});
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
    state.counters["matches"] = static_cast<double>(found);
}

} // namespace

// A word found in no clip: every search text is read to its end (the worst case).
BENCHMARK_CAPTURE(search, absent_word, "zephyrine")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// A common word: most entries match and the whole result list is sorted.
BENCHMARK_CAPTURE(search, common_word, "the")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// One letter, as the user starts typing.
BENCHMARK_CAPTURE(search, first_letter, "e")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// Two terms, the second tried only on entries that matched the first.
BENCHMARK_CAPTURE(search, two_terms, "config json")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// Accented query, folded like the entries.
BENCHMARK_CAPTURE(search, accented, "R\u00C9SUM\u00C9 stra\u00DFe")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
