/*
 * Times four pieces of event handling: removing repeated events, grouping them, tallying file
 * activity, and building one dedupe key. The three list benchmarks draw their input from one
 * seeded generator before the timed loop, at 1,000, 10,000 and 100,000 events plus the repeats.
 * Deduplication and grouping consume their list, so they get a fresh copy per iteration while the
 * clock is stopped; the tally reads the shared list in place.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/reduce/ClaudeEventOrdering.hpp"
#include "core/claude/reduce/EventGroupingRule.hpp"
#include "core/claude/reduce/FileActivityTally.hpp"

using namespace morvane;

namespace {

// A session of `count` events in shuffled order: file reads, edits and writes over a few
// hundred files in a dozen folders, commands, prompts and status-line samples, with one
// event in ten delivered twice (as a resent spool file does).
std::vector<ClaudeEvent> sessionEvents(std::size_t count)
{
    // The fixed seed gives the same kinds, paths and final order from run to run; the event ids do
    // not come from this generator.
    std::mt19937_64 random(42);
    const ClaudeSessionID session{"a014af98-3783-4457-8705-2db267498a95"};
    // fileRead stands twice among the eight entries, so about a quarter of the events are reads
    // and an eighth fall to each other kind.
    const ClaudeEventKind kinds[] = {
        ClaudeEventKind::fileRead,       ClaudeEventKind::fileRead,
        ClaudeEventKind::fileEdited,     ClaudeEventKind::fileWritten,
        ClaudeEventKind::commandRun,     ClaudeEventKind::toolStarted,
        ClaudeEventKind::contextSampled, ClaudeEventKind::promptSubmitted};
    std::vector<ClaudeEvent> events;
    // Room for the repeats as well: a count of 1,000 makes 1,100 events, so the vector does not
    // reallocate while it fills.
    events.reserve(count + count / 10);
    const auto start = Date(std::chrono::seconds(1'750'000'000));
    for (std::size_t i = 0; i < count; ++i) {
        ClaudeEvent event;
        event.id = Uuid::generate();
        event.sessionID = session;
        event.sequence = static_cast<std::int64_t>(i);
        // Three seconds apart, so no two original events share a time; only a repeat has the same
        // time as its original.
        event.occurredAt = start + std::chrono::seconds(i * 3);
        event.kind = kinds[random() % std::size(kinds)];
        event.origin = event.kind == ClaudeEventKind::contextSampled
                           ? ClaudeEventOrigin::statusLine()
                           : ClaudeEventOrigin::hook("PostToolUse");
        event.payload.label = "Ran the step number " + std::to_string(i) + " of the plan";
        if (event.kind == ClaudeEventKind::fileRead || event.kind == ClaudeEventKind::fileEdited ||
            event.kind == ClaudeEventKind::fileWritten) {
            event.payload.path = "/home/dev/projects/shop/src/module" +
                                 std::to_string(random() % 12) + "/file" +
                                 std::to_string(random() % 300) + ".cpp";
        }
        // Must follow the payload setup, because the key is computed from the label and path set
        // above.
        event.dedupeKey =
            ClaudeEvent::makeDedupeKey(session, event.kind, event.occurredAt, event.payload);
        events.push_back(event);
        // The repeat gets a new id and a sequence past all originals (with count 1,000, event 20
        // returns as 1,020) but keeps its dedupe key, time and payload, so the key is what ties
        // the two together.
        if (i % 10 == 0) {
            event.id = Uuid::generate();
            event.sequence += static_cast<std::int64_t>(count);
            events.push_back(event);
        }
    }
    std::shuffle(events.begin(), events.end(), random);
    return events;
}

void Deduplicated(benchmark::State &state)
{
    const auto events = sessionEvents(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto input = events; // callers hand their list over; its copy is not the cost here
        state.ResumeTiming();
        benchmark::DoNotOptimize(ClaudeEventOrdering::deduplicated(std::move(input)));
    }
    // Counts the repeats too: the 1,000 case processes 1,100 items per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}
BENCHMARK(Deduplicated)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void Grouped(benchmark::State &state)
{
    const auto events = sessionEvents(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto input = events;
        state.ResumeTiming();
        benchmark::DoNotOptimize(EventGroupingRule::group(std::move(input)));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}
BENCHMARK(Grouped)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void Tallied(benchmark::State &state)
{
    const auto events = sessionEvents(static_cast<std::size_t>(state.range(0)));
    // Taking the latest event time as now keeps the tally independent of the day the benchmark
    // runs. Dereferencing the result needs a non-empty list, which the arguments below guarantee.
    const auto now =
        std::max_element(events.begin(), events.end(), [](const auto &a, const auto &b) {
            return a.occurredAt < b.occurredAt;
        })->occurredAt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileActivityTally::tally(events, now, 900));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}
BENCHMARK(Tallied)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The argument is the label length in bytes, so 100 against 10,000 shows how the cost of a key
// grows with the payload text.
void DedupeKey(benchmark::State &state)
{
    const ClaudeSessionID session{"a014af98-3783-4457-8705-2db267498a95"};
    ClaudeEventPayload payload;
    payload.label = std::string(static_cast<std::size_t>(state.range(0)), 'x');
    const auto when = Date(std::chrono::seconds(1'750'000'000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ClaudeEvent::makeDedupeKey(session, ClaudeEventKind::promptSubmitted, when, payload));
    }
}
BENCHMARK(DedupeKey)->Arg(100)->Arg(10'000);

} // namespace
