#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/reduce/ClaudeSessionReducer.hpp"
#include "core/claude/reduce/ContextCompositionEstimator.hpp"

using namespace morvane;

namespace {

const ClaudeSessionID session{"a014af98-3783-4457-8705-2db267498a95"};

// A long working session of `count` events in shuffled order: prompts and answers, tool
// calls on a few hundred files, commands, tasks created, updated and completed, instruction
// loads, status-line samples, notifications and the odd compaction; one event in ten is
// delivered twice, and one in fifty belongs to another session.
std::vector<ClaudeEvent> sessionEvents(std::size_t count)
{
    std::mt19937_64 random(42);
    using K = ClaudeEventKind;
    const K kinds[] = {
        K::promptSubmitted,    K::turnEnded,       K::toolStarted,    K::toolSucceeded,
        K::fileRead,           K::fileRead,        K::fileEdited,     K::fileWritten,
        K::commandRun,         K::testsRan,        K::taskCreated,    K::taskUpdated,
        K::taskCompleted,      K::contextSampled,  K::contextSampled, K::notification,
        K::instructionsLoaded, K::compactFinished, K::cwdChanged};
    std::vector<ClaudeEvent> events;
    events.reserve(count + count / 10);
    const auto start = Date(std::chrono::seconds(1'750'000'000));
    for (std::size_t i = 0; i < count; ++i) {
        ClaudeEvent event;
        event.id = Uuid::generate();
        event.sessionID = i % 50 == 49 ? ClaudeSessionID{"another"} : session;
        event.sequence = static_cast<std::int64_t>(i);
        event.occurredAt = start + std::chrono::seconds(i * 3);
        event.kind = kinds[random() % std::size(kinds)];
        event.origin = event.kind == K::contextSampled ? ClaudeEventOrigin::statusLine()
                                                       : ClaudeEventOrigin::hook("PostToolUse");
        auto &p = event.payload;
        p.label = "Ran the step number " + std::to_string(i) + " of the plan, as agreed";
        const auto file = "/home/dev/projects/shop/src/module" + std::to_string(random() % 12) +
                          "/file" + std::to_string(random() % 300) + ".cpp";
        switch (event.kind) {
        case K::fileRead:
        case K::fileEdited:
        case K::fileWritten:
        case K::cwdChanged:
            p.path = file;
            break;
        case K::instructionsLoaded:
            p.path =
                "/home/dev/projects/shop/src/module" + std::to_string(random() % 12) + "/CLAUDE.md";
            p.tokens = 2048;
            break;
        case K::taskCreated:
        case K::taskUpdated:
        case K::taskCompleted:
            p.taskID = std::to_string(random() % 200);
            p.path = file;
            break;
        case K::contextSampled:
            p.durationMs = 200'000;
            p.tokens = static_cast<std::int64_t>(random() % 150'000);
            p.outputTokens = static_cast<std::int64_t>(random() % 20'000);
            break;
        case K::commandRun:
        case K::testsRan:
            p.command = "npm test -- --filter module" + std::to_string(i % 12);
            break;
        default:
            break;
        }
        event.dedupeKey =
            ClaudeEvent::makeDedupeKey(event.sessionID, event.kind, event.occurredAt, p);
        events.push_back(event);
        if (i % 10 == 0) {
            event.id = Uuid::generate();
            event.sequence += static_cast<std::int64_t>(count);
            events.push_back(event);
        }
    }
    std::shuffle(events.begin(), events.end(), random);
    return events;
}

void Reduce(benchmark::State &state)
{
    const auto events = sessionEvents(static_cast<std::size_t>(state.range(0)));
    const auto now = events.front().occurredAt;
    for (auto _ : state) {
        // The coordinator passes the session's whole history on every change; copying it
        // in is part of that cost.
        benchmark::DoNotOptimize(ClaudeSessionReducer::reduce(session, events, now, "/home/dev"));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * events.size()));
}
BENCHMARK(Reduce)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What a view reads from a reduced state on every draw: urgency, composition and tasks.
void DerivedValues(benchmark::State &state)
{
    const auto events = sessionEvents(static_cast<std::size_t>(state.range(0)));
    const auto reduced =
        ClaudeSessionReducer::reduce(session, events, events.front().occurredAt, "/home/dev");
    for (auto _ : state) {
        benchmark::DoNotOptimize(reduced.compactUrgency());
        benchmark::DoNotOptimize(ContextCompositionEstimator::estimate(
            ContextCompositionEstimator::inputs(reduced), 4, 900));
        benchmark::DoNotOptimize(reduced.activeTask());
        benchmark::DoNotOptimize(reduced.taskCounts());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * reduced.events.size()));
}
BENCHMARK(DerivedValues)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
