#pragma once

#include <vector>

#include "core/claude/privacy/ClaudeProjectGlob.hpp"
#include "core/claude/privacy/ClaudeRetentionWindow.hpp"

namespace morvane {

// How long session data is retained and which projects are never recorded. Not stored:
// the settings derive a fresh one whenever it is read.
struct ClaudeRetentionPolicy {
    ClaudeRetentionWindow window = ClaudeRetentionWindow::thirtyDays;
    std::vector<ClaudeProjectGlob> exclusions; // the user's order; may hold duplicates and empties

    bool operator==(const ClaudeRetentionPolicy &) const = default;
};

} // namespace morvane
