#include <string>

#include <benchmark/benchmark.h>

#include "core/claude/privacy/ClaudeProjectGlobMatcher.hpp"

using namespace morvane;

namespace {

// The worst case for a matcher that backtracks: `range(0)` stars, each followed by a
// letter the path is full of, and a last letter it lacks, against a 1,000-character path.
void GlobManyStars(benchmark::State &state)
{
    std::string pattern = "/";
    for (int i = 0; i < state.range(0); ++i) {
        pattern += "**a*";
    }
    pattern += "b";
    const ClaudeProjectGlob glob{pattern};
    const std::string path = "/" + std::string(1000, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClaudeProjectGlobMatcher::matches(glob, path));
    }
}
BENCHMARK(GlobManyStars)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A typical exclusion against a typical project path.
void GlobTypical(benchmark::State &state)
{
    const ClaudeProjectGlob glob{"/home/*/clients/**/private"};
    const std::string path = "/home/dev/clients/acme/2025/private/app";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClaudeProjectGlobMatcher::matches(glob, path));
    }
}
BENCHMARK(GlobTypical);

} // namespace
