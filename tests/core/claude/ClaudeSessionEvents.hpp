#pragma once

// Builders of whole session histories for the reducer's tests: synthetic sequences and the
// recorded fixture session.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/ingest/ClaudeRawEvent.hpp"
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

// The recorded interactive session (one turn that ran "echo hi") decoded as the program
// receives it, one envelope a second: its hook payloads with the status-line samples
// slotted in where they were taken (one before the prompt, two after the answer), the
// session's end last. With `answerSamplesApart` the second sample after the answer comes
// that many seconds after the first instead (0.347 as recorded, within the same second).
inline std::vector<ClaudeEvent> fixtureSession(double answerSamplesApart = 1.0)
{
    const auto hooks = readFixtureLines("claude-code/hook-payloads-interactive.ndjson");
    const auto samples = readFixtureLines("claude-code/statusline-payloads.ndjson");
    std::vector<ClaudeRawEvent> raw;
    // `early`: how much sooner than one second after the envelope before it.
    const auto add = [&](const std::string &line, ClaudeRawEvent::Channel channel,
                         double early = 0.0) {
        ClaudeRawEvent event;
        event.receivedAt = at(SessionEvents::T + static_cast<double>(raw.size()) - early);
        event.channel = channel;
        event.payloadJSON = line;
        raw.push_back(std::move(event));
    };
    add(hooks.front(), ClaudeRawEvent::Channel::hook);
    add(samples[0], ClaudeRawEvent::Channel::statusLine);
    for (std::size_t i = 1; i + 1 < hooks.size(); ++i) {
        add(hooks[i], ClaudeRawEvent::Channel::hook);
    }
    add(samples[1], ClaudeRawEvent::Channel::statusLine);
    add(samples[2], ClaudeRawEvent::Channel::statusLine, 1.0 - answerSamplesApart);
    add(hooks.back(), ClaudeRawEvent::Channel::hook);
    return ClaudeEventDecoder::decode(raw, 1).events;
}

} // namespace morvane::test
