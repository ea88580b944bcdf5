#include <string>

#include <benchmark/benchmark.h>

#include "core/clipboard/CapturePolicy.hpp"
#include "core/parsing/ClipFactory.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/parsing/TitleGenerator.hpp"
#include "core/text/Text.hpp"

namespace {

using namespace morvane;

// A coding session's report as it comes out of a terminal: Markdown, fenced code,
// coloured output, prompt and status glyphs, paths, hard-wrapped prose and some
// non-ASCII text, repeated up to the wanted number of characters.
std::string sessionText(std::size_t characters)
{
    const std::string pieces[] = {
        "## Fixed: the cache na\u00EFvely re-read every file\n\n",
        "\u23FA Read src/cache/Store.swift and feature/cache-refresh at 1a2b3c4d \u2014 the\n"
        "  loop that refreshes entries re-reads the whole folder on every tick, which is\n"
        "  why the main thread stalls for seconds on large projects.\n",
        "\u276F \x1B[1;32mswift test\x1B[0m --filter CacheTests\n",
        "Test Suite 'CacheTests' passed: 12 passed, 0 failed, 1 skipped \U0001F389\n\n",
        "```swift\nfunc refresh(_ entries: [Entry]) {\n    for entry in entries where "
        "entry.isStale {\n        store.reload(entry)\n    }\n}\n```\n\n",
        "- **Evidence**: `make bench` shows 3\u00D7 fewer reads\n- Next steps: review "
        "[the plan](docs/plan.md)\n\n",
        "| file | reads |\n|---|---|\n| Store.swift | 1 |\n\n",
    };
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; count < characters; ++i) {
        const auto &piece = pieces[i % std::size(pieces)];
        out += piece;
        count += text::graphemeCount(piece);
    }
    return std::string(text::graphemePrefix(out, characters));
}

// One array of records, for the structured-text path (validation and key listing).
std::string jsonText(std::size_t characters)
{
    std::string out = "[";
    while (out.size() < characters - 64) {
        out += "{\"path\":\"src/app/Main.swift\",\"line\":42,\"ok\":true,\"note\":\"caf\u00E9\"},";
    }
    out.back() = ']';
    return out;
}

CapturePolicy benchPolicy()
{
    CapturePolicy policy;
    policy.minimumCharacterCount = 2;
    policy.maximumCharacterCount = 2'000'000;
    policy.excludedBundleIdentifiers = CapturePolicy::defaultExcludedBundleIdentifiers();
    policy.skipsSensitiveContent = true;
    return policy;
}

// Everything the program derives from one copy: policy (with detection), the clip
// (classification, clean-up, hash; the policy's detection verdict), title, preview and
// search text.
void analyse(benchmark::State &state, const std::string &text)
{
    ClipCapture capture;
    capture.rawText = text;
    capture.sourceApplicationName = "Terminal";
    capture.sourceBundleIdentifier = "org.gnome.Terminal";
    const auto policy = benchPolicy();
    const auto cleanup = TerminalCleanupOptions::allSwitches(true);
    for (auto _ : state) {
        SensitiveVerdict verdict;
        auto rejection = policy.rejection(capture, verdict);
        auto item = ClipFactory::makeItem(capture, cleanup, verdict.of(capture).has_value());
        auto title = TitleGenerator::title(item.normalizedText, item.detectedFormat);
        auto preview = TitleGenerator::preview(item.normalizedText);
        auto search = ClipFactory::searchText(title, item);
        benchmark::DoNotOptimize(rejection);
        benchmark::DoNotOptimize(search);
        benchmark::DoNotOptimize(preview);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["characters"] = static_cast<double>(text::graphemeCount(text));
}

void CaptureAnalysis(benchmark::State &state)
{
    analyse(state, sessionText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(CaptureAnalysis)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void CaptureAnalysisJSON(benchmark::State &state)
{
    analyse(state, jsonText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(CaptureAnalysisJSON)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Detection examines texts up to 200,000 characters; this is its largest case.
void SensitiveDetection(benchmark::State &state)
{
    const auto text = sessionText(200'000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SensitiveContentDetector::reason(text, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SensitiveDetection)->Unit(benchmark::kMillisecond);

void ClassificationPerMB(benchmark::State &state)
{
    const auto text = sessionText(1'000'000);
    const std::string megabyte = std::string(text::graphemePrefix(text, 1 << 20));
    const ClassificationHints hints{std::string("org.gnome.Terminal"), false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ContentClassifier::classify(megabyte, hints));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabyte.size()));
}
BENCHMARK(ClassificationPerMB)->Unit(benchmark::kMillisecond);

} // namespace
