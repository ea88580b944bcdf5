#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// The stored form of one session event: its simple fields as they are, its kind as the
// kind's name and its payload and origin as JSON bytes. Only the session store makes,
// changes and reads these records.
struct StoredClaudeEvent {
    Uuid eventID = Uuid::generate();
    std::string sessionID;
    std::optional<std::string> promptID;
    std::int64_t sequence = 0;
    Date occurredAt = Date::min(); // the distant past, until filled
    std::string kindRawValue = "apiError";
    std::string payloadData;
    std::string originData;
    std::optional<std::string> agentID;
    std::optional<std::string> agentType;
    std::string dedupeKey;

    StoredClaudeEvent() = default;
    explicit StoredClaudeEvent(const ClaudeEvent &event) : eventID(event.id) { apply(event); }
    // A record being read back, whose identifier the store holds already (making a
    // fresh one for every record read would cost more than the read).
    explicit StoredClaudeEvent(const Uuid &storedID) : eventID(storedID) {}

    // Overwrites every field from the event. A payload that cannot be encoded (a cost
    // that is not a finite number) is stored as empty bytes, which never read back.
    void apply(const ClaudeEvent &event);
    // The event the fields describe; absent when the kind, the payload or the origin
    // cannot be read.
    std::optional<ClaudeEvent> event() const;
};

} // namespace morvane
