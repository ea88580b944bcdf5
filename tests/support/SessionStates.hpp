#pragma once

// Session states for the workspace's tests and pictures: small hand-made ones, and the
// recorded Claude Code session reduced as the program reduces it.

#include <optional>
#include <string>

#include "core/claude/ClaudeSessionEvents.hpp"
#include "core/claude/reduce/ClaudeSessionReducer.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane::test {

inline ClaudeContextSnapshot contextSample(std::int64_t window, std::int64_t input,
                                           std::int64_t output,
                                           std::optional<double> cost = std::nullopt)
{
    ClaudeContextSnapshot sample;
    sample.contextWindowSize = window;
    sample.totalInputTokens = input;
    sample.totalOutputTokens = output;
    sample.costUSD = cost;
    return sample;
}

inline ClaudeSessionState sessionState(const std::string &id, const std::string &projectPath,
                                       std::optional<std::string> branch,
                                       ClaudeSessionStatus status, Date lastActivity)
{
    ClaudeSessionState state;
    state.session.id = {id};
    state.session.projectPath = projectPath;
    state.session.gitBranch = std::move(branch);
    state.session.status = std::move(status);
    state.session.startedAt = lastActivity - std::chrono::minutes(12);
    state.session.lastActivityAt = lastActivity;
    return state;
}

// The recorded interactive session; `live` leaves out its end, so it still runs.
inline ClaudeSessionState recordedSession(bool live)
{
    auto events = fixtureSession();
    if (live) {
        events.pop_back();
    }
    const auto now = events.back().occurredAt;
    return ClaudeSessionReducer::reduce(events.front().sessionID, events, now, "/home/dev");
}

} // namespace morvane::test
