#pragma once

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// A clip kept while a session ran, tied to that session.
struct ClipSessionLink {
    Uuid clipID;
    ClaudeSessionID sessionID;
    Date capturedAt;

    bool operator==(const ClipSessionLink &) const = default;
};

} // namespace morvane
