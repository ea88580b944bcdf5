#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeEventList.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/reduce/CompactUrgency.hpp"

namespace morvane {

// Everything reduced from one session's events. Never stored as a whole: it is folded
// from the events, and the derived values below are computed on every call. Copies share
// their event list.
struct ClaudeSessionState {
    ClaudeSession session;
    std::vector<ClaudeTask> tasks; // in task order: status rank, then creation
    std::vector<ClaudeContextSnapshot> contextSamples;
    std::vector<ClaudeCompactSummary> compactions;
    std::vector<ClaudeInstructionSource> instructions;
    ClaudeEventList events; // de-duplicated, in ingest order

    bool operator==(const ClaudeSessionState &) const = default;

    // The in-progress task active most recently (the first in task order on a tie).
    std::optional<ClaudeTask> activeTask() const;
    // Tasks per status; statuses no task has are left out.
    std::map<ClaudeTaskStatus, std::int64_t> taskCounts() const;

    // Growth of the context's fill fraction per user prompt over the latest five samples;
    // absent when it cannot be measured or is not positive.
    std::optional<double> contextGrowthPerTurn() const;
    CompactUrgency compactUrgency() const;
};

} // namespace morvane
