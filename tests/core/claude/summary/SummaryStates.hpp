/*
 * Builds the session states, tasks, samples and events that the summary tests share. Times are
 * offsets in seconds from summaryT, so a test states only the distances it cares about; a helper
 * fills a few fields and the caller sets others afterwards.
 */
#pragma once

// Small session states for the summary tests, built field by field.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane::test {

inline constexpr double summaryT = 1'750'000'000.0;

inline ClaudeSessionState summaryState(std::string id = "s1")
{
    ClaudeSessionState state;
    state.session.id = {std::move(id)};
    state.session.projectPath = "/home/dev/projects/shop";
    state.session.startedAt = at(summaryT);
    // 420 seconds after the start, the 7m that the prompt tests expect.
    state.session.lastActivityAt = at(summaryT + 420);
    state.session.status = ClaudeSessionStatus::active();
    return state;
}

inline ClaudeTask task(std::string id, ClaudeTaskStatus status, std::string title = "a task",
                       double lastActivity = 0)
{
    ClaudeTask t;
    t.id = std::move(id);
    t.status = status;
    t.title = std::move(title);
    t.createdAt = at(summaryT);
    t.lastActivityAt = at(summaryT + lastActivity);
    return t;
}

inline ClaudeContextSnapshot sample(std::int64_t window, std::int64_t input,
                                    std::int64_t output = 0)
{
    ClaudeContextSnapshot s;
    s.contextWindowSize = window;
    s.totalInputTokens = input;
    s.totalOutputTokens = output;
    return s;
}

inline ClaudeEvent summaryEvent(ClaudeEventKind kind, std::string label = {},
                                std::optional<std::string> taskID = std::nullopt,
                                double seconds = 0)
{
    // Statics of an inline function are shared by the whole program, so sequence does not restart
    // between tests. Events in a braced list are made left to right and so are numbered in list
    // order.
    static std::int64_t next = 0;
    ClaudeEvent e;
    e.id = uuid(static_cast<std::uint8_t>(++next));
    e.sequence = next;
    e.kind = kind;
    e.occurredAt = at(summaryT + seconds);
    e.payload.label = std::move(label);
    e.payload.taskID = std::move(taskID);
    e.dedupeKey = e.id.toString();
    return e;
}

} // namespace morvane::test
