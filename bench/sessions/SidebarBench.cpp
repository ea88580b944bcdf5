// The sessions sidebar after one event: the coordinator publishes every session's state
// again, and the sidebar rebuilds its rows and tells its view what moved and what changed.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/sessions/SessionSidebarModel.hpp"

namespace {

using namespace morvane;

ClaudeSessionState session(std::int64_t n, Date lastActivity)
{
    ClaudeSessionState state;
    state.session.id = {"3f0c5a1e-0000-4000-8000-" + std::to_string(100'000'000'000 + n)};
    state.session.projectPath = "/home/dev/projects/project-" + std::to_string(n % 40);
    state.session.gitBranch = "feature/" + std::to_string(n);
    state.session.status =
        n % 25 == 0 ? ClaudeSessionStatus::active() : ClaudeSessionStatus::ended("other");
    state.session.startedAt = lastActivity - std::chrono::minutes(30);
    state.session.lastActivityAt = lastActivity;
    return state;
}

// `range(0)` sessions; each iteration an event of the oldest makes it the latest.
void BM_SidebarAfterOneEvent(benchmark::State &state)
{
    const auto count = state.range(0);
    const Date start = *dateFromSeconds1970(1'700'000'000.0);
    std::vector<ClaudeSessionState> states;
    for (std::int64_t n = 0; n < count; ++n)
        states.push_back(session(n, start - std::chrono::seconds(n)));
    ClaudeSessionsModel model;
    model.replace(states);
    SessionSidebarModel sidebar(model, [start] { return start; });
    std::int64_t step = 0;
    for (auto _ : state) {
        auto &oldest = states.back();
        oldest.session.lastActivityAt = start + std::chrono::seconds(++step);
        std::rotate(states.rbegin(), states.rbegin() + 1, states.rend());
        model.replace(states);
        benchmark::DoNotOptimize(sidebar.rowCount({}));
    }
}
BENCHMARK(BM_SidebarAfterOneEvent)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);

} // namespace
