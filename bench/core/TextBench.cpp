/*
 * Times the text helpers and the content hash on one long string of mixed scripts. The string is
 * built on first use and shared by the benchmarks, each of which fetches it before its timed loop
 * so that building it stays out of the figures.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "core/shared/ContentHash.hpp"
#include "core/text/Text.hpp"

namespace {

// A million characters of mixed prose: ASCII, accented Latin, Hebrew and emoji.
std::string mixedText(std::size_t characters)
{
    const std::string pieces[] = {"The quick brown fox ", "caf\u00E9 cr\u00E8me ", "\u05E9\u05DC\u05D5\u05DD ",
                                  "\U0001F600 ", "line\n", "tab\there "};
    std::string out;
    std::size_t count = 0;
    // Stops at the first whole piece that reaches the target, so the text can run over by a few
    // characters: the longest piece has 20.
    for (std::size_t i = 0; count < characters; ++i) {
        const auto &piece = pieces[i % std::size(pieces)];
        out += piece;
        count += morvane::text::graphemeCount(piece);
    }
    return out;
}

const std::string &millionCharacters()
{
    // A function-local static is built once, on the first call, and its reference stays valid for
    // the rest of the run.
    static const std::string text = mixedText(1'000'000);
    return text;
}

void GraphemeCount(benchmark::State &state)
{
    const auto &text = millionCharacters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::text::graphemeCount(text));
    }
    // Throughput is in UTF-8 bytes, which outnumber the characters counted.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(GraphemeCount)->Unit(benchmark::kMillisecond);

void Trim(benchmark::State &state)
{
    // Adds 1,000 blanks in front and 1,000 newlines behind. Each piece also ends in whitespace, so
    // the trim removes a little more than the newlines at the end.
    const std::string text = std::string(1000, ' ') + millionCharacters() + std::string(1000, '\n');
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::text::trimmed(text));
    }
}
BENCHMARK(Trim)->Unit(benchmark::kMicrosecond);

void LowercaseAndNfc(benchmark::State &state)
{
    const auto &text = millionCharacters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::text::nfc(morvane::text::lowercased(text)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LowercaseAndNfc)->Unit(benchmark::kMillisecond);

void Utf16Length(benchmark::State &state)
{
    const auto &text = millionCharacters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::text::utf16Length(text));
    }
}
BENCHMARK(Utf16Length)->Unit(benchmark::kMillisecond);

void ContentHash(benchmark::State &state)
{
    const auto &text = millionCharacters();
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::contentHash(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ContentHash)->Unit(benchmark::kMillisecond);

} // namespace
