#pragma once

#include <optional>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/summary/ClaudeSummaryFingerprint.hpp"
#include "core/claude/summary/ClaudeSummaryTrigger.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// Names the one reason a batch of arriving events gives for a new summary. Keeps no
// state: what is known of a session's earlier summaries comes in as its History.
struct SummaryTriggerRule {
    // Seconds between two requests for one session; the caller applies it.
    double minimumInterval = 90;

    struct History {
        std::optional<ClaudeSummaryFingerprint> fingerprint;
        std::optional<Date> lastRequestedAt;

        bool operator==(const History &) const = default;
        bool hasSummary() const { return fingerprint.has_value(); }
    };

    bool operator==(const SummaryTriggerRule &) const = default;

    // The first that applies of sessionEnded, blockerAppeared, compacted, taskCompleted,
    // goalChanged and turnEnded; nothing when none does.
    static std::optional<ClaudeSummaryTrigger>
    candidate(const std::vector<ClaudeEvent> &arriving,
              const std::optional<ClaudeSessionState> &before, const ClaudeSessionState &after,
              const History &history);
    // The state after has a first blocked task, and the state before had none or another.
    static bool blockerAppeared(const std::optional<ClaudeSessionState> &before,
                                const ClaudeSessionState &after);
    // An arriving task completion names a task that was in progress before (never
    // without a state before).
    static bool completedAnInProgressTask(const std::vector<ClaudeEvent> &arriving,
                                          const std::optional<ClaudeSessionState> &before);
};

} // namespace morvane
