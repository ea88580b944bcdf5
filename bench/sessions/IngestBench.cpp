// Ingest throughput of one session that keeps growing: decode, policy, reduce, store
// writes (SQLite in memory, on its own thread) and publication to the sessions model.

#include <string>
#include <vector>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/store/PersistentClaudeStore.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace {

using namespace morvane;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A tool call that edits one of a few hundred files, each a distinct event.
ClaudeRawEvent edit(std::int64_t n)
{
    ClaudeRawEvent raw;
    raw.receivedAt = *dateFromSeconds1970(1'700'000'000.0 + static_cast<double>(n) * 0.01);
    raw.channel = ClaudeRawEvent::Channel::hook;
    raw.payloadJSON =
        R"({"session_id":"bench","cwd":"/home/dev/shop","hook_event_name":"PostToolUse",)"
        R"("tool_name":"Edit","tool_use_id":"toolu_)" +
        std::to_string(n) + R"(","tool_input":{"file_path":"/home/dev/shop/src/f)" +
        std::to_string(n % 300) + R"(.cpp"}})";
    return raw;
}

// Grows one session to `range(0)` events in batches of 10; reports events per second of
// wall time, the store's thread included.
void BM_IngestGrowingSession(benchmark::State &state)
{
    application();
    const auto total = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        ClaudeSessionsModel model;
        auto store = PersistentClaudeStore::inMemory();
        ClaudeIngestPolicy policy;
        policy.homeFolder = "/home/dev";
        ClaudeSessionsCoordinator coordinator(
            model, store, policy,
            std::make_shared<ClaudeSummaryEngine>(std::make_shared<RefusingClaudeGenerator>(),
                                                  claudeGenerationModel));
        coordinator.setGenerationFolder("/nonexistent/generation");
        state.ResumeTiming();
        for (std::int64_t n = 0; n < total; n += 10) {
            std::vector<ClaudeRawEvent> batch;
            for (std::int64_t i = n; i < n + 10; ++i)
                batch.push_back(edit(i));
            coordinator.ingest(std::move(batch));
            QCoreApplication::processEvents();
        }
        while (coordinator.writer().isDraining())
            QCoreApplication::processEvents();
        store->waitForIdle();
    }
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(total) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// 100,000 events is the size the ingest path must sustain 10,000 events per second at.
BENCHMARK(BM_IngestGrowingSession)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
