// The session store on a real SQLite file: the writer's event batches as they arrive
// (50 events, spread over 100 sessions, until the file holds 100,000), and the start-up
// load of one long session.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/BenchFolder.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "store/claude/SqliteClaudeStore.hpp"

namespace {

using namespace morvane;

// An edit of a file, as a hook reports it, with the payload fields such an event fills.
ClaudeEvent editEvent(const std::string &sessionID, std::int64_t sequence)
{
    ClaudeEvent event;
    event.id = Uuid::generate();
    event.sessionID = {sessionID};
    event.sequence = sequence;
    event.occurredAt =
        dateFromReferenceSecondsUnchecked(800'000'000.0 + static_cast<double>(sequence));
    event.kind = ClaudeEventKind::fileEdited;
    event.payload.label = "Edited src/module" + std::to_string(sequence % 37) + "/File.cpp";
    event.payload.toolName = "Edit";
    event.payload.path = "/home/user/work/project/src/module" + std::to_string(sequence % 37) +
                         "/File" + std::to_string(sequence) + ".cpp";
    event.payload.durationMs = 42;
    event.origin = ClaudeEventOrigin::hook("PostToolUse");
    event.promptID = "prompt-" + std::to_string(sequence / 20);
    event.dedupeKey = ClaudeEvent::makeToolUseDedupeKey(event.sessionID, event.kind,
                                                        "toolu_" + std::to_string(sequence));
    return event;
}

// One batch of 50 events per iteration, each batch over two of 100 sessions, until the
// store holds 100,000 events.
void appendEventBatches(benchmark::State &state)
{
    bench::BenchFolder folder;
    SqliteClaudeStore store(folder.path / SqliteClaudeStore::fileName);
    std::int64_t sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ClaudeEvent> batch;
        batch.reserve(50);
        for (int i = 0; i < 50; ++i, ++sequence) {
            batch.push_back(
                editEvent("session-" + std::to_string((sequence / 25) % 100), sequence));
        }
        state.ResumeTiming();
        store.appendEvents(batch);
    }
    state.counters["events"] = static_cast<double>(sequence);
}
BENCHMARK(appendEventBatches)->Iterations(2000)->Unit(benchmark::kMillisecond);

// Reads one session of 20,000 events back from a store of 100,000.
void loadLongSession(benchmark::State &state)
{
    bench::BenchFolder folder;
    const auto path = folder.path / SqliteClaudeStore::fileName;
    {
        SqliteClaudeStore store(path);
        std::vector<ClaudeEvent> batch;
        for (std::int64_t sequence = 0; sequence < 100'000; ++sequence) {
            // Every fifth event belongs to the long session.
            const auto session =
                sequence % 5 == 0 ? std::string("long") : "other-" + std::to_string(sequence % 40);
            batch.push_back(editEvent(session, sequence));
            if (batch.size() == 1000) {
                store.appendEvents(batch);
                batch.clear();
            }
        }
    }
    SqliteClaudeStore store(path);
    std::size_t count = 0;
    for (auto _ : state) {
        const auto events = store.loadEvents({"long"});
        count = events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = static_cast<double>(count);
}
BENCHMARK(loadLongSession)->Unit(benchmark::kMillisecond);

} // namespace
