/*
 * Turns a session event into a flat record and back, with the kind as text and the payload and
 * origin as JSON. Writing accepts any event, while reading gives one back only if those three
 * columns can all be understood.
 */
#include "core/claude/store/StoredClaudeEvent.hpp"

#include "core/claude/store/StoredColumns.hpp"

namespace morvane {

void StoredClaudeEvent::apply(const ClaudeEvent &event)
{
    eventID = event.id;
    sessionID = event.sessionID.rawValue;
    promptID = event.promptID;
    sequence = event.sequence;
    occurredAt = event.occurredAt;
    kindRawValue = std::string(rawValue(event.kind));
    payloadData = StoredColumns::encode(event.payload).value_or(std::string());
    originData = StoredColumns::encode(event.origin).value_or(std::string());
    agentID = event.agentID;
    agentType = event.agentType;
    dedupeKey = event.dedupeKey;
}

// The kind is checked first, so a record of an unknown kind is turned away before any JSON is
// parsed. The decoded payload and origin are local, so they can be moved into the event while the
// record stays unchanged.
std::optional<ClaudeEvent> StoredClaudeEvent::event() const
{
    const auto kind = fromRawValue<ClaudeEventKind>(kindRawValue);
    if (!kind) {
        return std::nullopt;
    }
    auto payload = StoredColumns::decode<ClaudeEventPayload>(payloadData);
    if (!payload) {
        return std::nullopt;
    }
    auto origin = StoredColumns::decode<ClaudeEventOrigin>(originData);
    if (!origin) {
        return std::nullopt;
    }
    return ClaudeEvent{
        eventID,  ClaudeSessionID{sessionID}, promptID,           sequence, occurredAt,
        *kind,    std::move(*payload),        std::move(*origin), agentID,  agentType,
        dedupeKey};
}

} // namespace morvane
