#pragma once

// Builders of whole session histories for the reducer's tests: synthetic sequences and the
// recorded fixture session.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/codable/Codable.hpp"
#include "support/Fixtures.hpp"

namespace morvane::test {

// Appends events of one session with rising sequence numbers and ids, `seconds` after T.
class SessionEvents {
public:
    static constexpr double T = 1'750'000'000.0;

    explicit SessionEvents(std::string sessionID = "session-1") : m_sessionID(std::move(sessionID))
    {
    }

    SessionEvents &add(ClaudeEventKind kind, double seconds,
                       const std::function<void(ClaudeEventPayload &)> &fill = {},
                       ClaudeEventOrigin origin = ClaudeEventOrigin::hook("Hook"))
    {
        ClaudeEvent event;
        event.sequence = static_cast<std::int64_t>(m_events.size()) + 1;
        event.id = uuid(static_cast<std::uint8_t>(event.sequence));
        event.sessionID = {m_sessionID};
        event.occurredAt = at(T + seconds);
        event.kind = kind;
        if (fill) {
            fill(event.payload);
        }
        event.origin = std::move(origin);
        event.dedupeKey =
            ClaudeEvent::makeDedupeKey(event.sessionID, kind, event.occurredAt, event.payload);
        m_events.push_back(std::move(event));
        return *this;
    }

    const std::vector<ClaudeEvent> &events() const { return m_events; }
    ClaudeSessionID sessionID() const { return {m_sessionID}; }

private:
    std::string m_sessionID;
    std::vector<ClaudeEvent> m_events;
};

inline std::function<void(ClaudeEventPayload &)> withPath(std::string path)
{
    return [path](ClaudeEventPayload &p) { p.path = path; };
}

// The recorded interactive session (one turn that ran "echo hi"), as events one second
// apart: its hook payloads with the status-line samples slotted in where they were taken
// (one before the prompt, two after the answer), the session's end last.
inline std::vector<ClaudeEvent> fixtureSession()
{
    auto hooks = readFixtureLines("claude-code/hook-payloads-interactive.ndjson");
    const auto samples = readFixtureLines("claude-code/statusline-payloads.ndjson");
    std::vector<std::string> lines{hooks[0], samples[0]};
    lines.insert(lines.end(), hooks.begin() + 1, hooks.end() - 1);
    lines.push_back(samples[1]);
    lines.push_back(samples[2]);
    lines.push_back(hooks.back());

    std::vector<ClaudeEvent> events;
    for (const auto &line : lines) {
        const Json json = *codable::parse(line);
        const auto text = [&](const char *key) {
            return json.contains(key) && json[key].is_string() ? json[key].get<std::string>()
                                                               : std::string();
        };
        ClaudeEvent event;
        event.sequence = static_cast<std::int64_t>(events.size()) + 1;
        event.id = uuid(static_cast<std::uint8_t>(event.sequence));
        event.sessionID = {text("session_id")};
        event.occurredAt = at(SessionEvents::T + static_cast<double>(events.size()));
        event.origin = ClaudeEventOrigin::hook(text("hook_event_name"));
        auto &payload = event.payload;
        const auto name = text("hook_event_name");
        if (name.empty()) {
            const auto &window = json["context_window"];
            event.kind = ClaudeEventKind::contextSampled;
            event.origin = ClaudeEventOrigin::statusLine();
            payload.label = json["model"]["display_name"].get<std::string>();
            payload.durationMs = window["context_window_size"].get<std::int64_t>();
            payload.tokens = window["total_input_tokens"].get<std::int64_t>();
            payload.outputTokens = window["total_output_tokens"].get<std::int64_t>();
            payload.costUSD = json["cost"]["total_cost_usd"].get<double>();
        } else if (name == "SessionStart") {
            event.kind = ClaudeEventKind::sessionStarted;
            payload.path = text("cwd");
            payload.trigger = text("source");
        } else if (name == "InstructionsLoaded") {
            event.kind = ClaudeEventKind::instructionsLoaded;
            payload.path = text("file_path");
            payload.trigger = text("load_reason");
        } else if (name == "UserPromptSubmit") {
            event.kind = ClaudeEventKind::promptSubmitted;
            payload.label = text("prompt");
        } else if (name == "PreToolUse") {
            event.kind = ClaudeEventKind::toolStarted;
            payload.toolName = text("tool_name");
            payload.command = json["tool_input"]["command"].get<std::string>();
        } else if (name == "PostToolUse") {
            event.kind = ClaudeEventKind::commandRun;
            payload.toolName = text("tool_name");
            payload.command = json["tool_input"]["command"].get<std::string>();
            payload.label = json["tool_response"]["stdout"].get<std::string>();
            payload.durationMs = json["duration_ms"].get<std::int64_t>();
        } else if (name == "Stop") {
            event.kind = ClaudeEventKind::turnEnded;
            payload.label = text("last_assistant_message");
        } else if (name == "SessionEnd") {
            event.kind = ClaudeEventKind::sessionEnded;
            payload.trigger = text("reason");
        }
        event.dedupeKey =
            ClaudeEvent::makeDedupeKey(event.sessionID, event.kind, event.occurredAt, payload);
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace morvane::test
