/*
 * Decides whether a batch of events justifies a new summary and, if so, for which single reason.
 * The checks in candidate run in order of precedence and the first match returns, so moving one
 * changes the reason reported when several apply. Some look only at the kinds that arrived, others
 * compare the states before and after, and one compares with the fingerprint in the history.
 */
#include "core/claude/summary/SummaryTriggerRule.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace morvane {

namespace {

std::optional<std::string> firstBlockedTask(const ClaudeSessionState &state)
{
    const auto it = std::ranges::find(state.tasks, ClaudeTaskStatus::blocked, &ClaudeTask::status);
    if (it == state.tasks.end()) {
        return std::nullopt;
    }
    return it->id;
}

} // namespace

std::optional<ClaudeSummaryTrigger>
SummaryTriggerRule::candidate(const std::vector<ClaudeEvent> &arriving,
                              const std::optional<ClaudeSessionState> &before,
                              const ClaudeSessionState &after, const History &history)
{
    // Only the presence of a kind matters for these checks, not how often or in what order it
    // arrived.
    std::set<ClaudeEventKind> kinds;
    for (const auto &event : arriving) {
        kinds.insert(event.kind);
    }
    if (kinds.contains(ClaudeEventKind::sessionEnded)) {
        return ClaudeSummaryTrigger::sessionEnded;
    }
    if (blockerAppeared(before, after)) {
        return ClaudeSummaryTrigger::blockerAppeared;
    }
    if (kinds.contains(ClaudeEventKind::compactFinished)) {
        return ClaudeSummaryTrigger::compacted;
    }
    if (completedAnInProgressTask(arriving, before)) {
        return ClaudeSummaryTrigger::taskCompleted;
    }
    // The comparison is with the fingerprint in the history, not with the state before this batch.
    // If either side has no prompt hash, this check is skipped and turnEnded may still apply.
    if (history.fingerprint && history.fingerprint->lastUserPromptHash) {
        const auto now = ClaudeSummaryFingerprint(after).lastUserPromptHash;
        if (now && *now != *history.fingerprint->lastUserPromptHash) {
            return ClaudeSummaryTrigger::goalChanged;
        }
    }
    if (kinds.contains(ClaudeEventKind::turnEnded)) {
        return ClaudeSummaryTrigger::turnEnded;
    }
    return std::nullopt;
}

bool SummaryTriggerRule::blockerAppeared(const std::optional<ClaudeSessionState> &before,
                                         const ClaudeSessionState &after)
{
    const auto blocker = firstBlockedTask(after);
    if (!blocker) {
        return false;
    }
    if (!before) {
        return true;
    }
    // With A blocked before, B becoming the first blocked task counts, while B blocked behind A
    // does not. An absent blocker differs from any id, so a first one counts too.
    return firstBlockedTask(*before) != blocker;
}

bool SummaryTriggerRule::completedAnInProgressTask(const std::vector<ClaudeEvent> &arriving,
                                                   const std::optional<ClaudeSessionState> &before)
{
    if (!before) {
        return false;
    }
    // Collected from the state before the batch, so a task both started and completed within the
    // batch does not count.
    std::set<std::string> inProgress;
    for (const auto &task : before->tasks) {
        if (task.status == ClaudeTaskStatus::inProgress) {
            inProgress.insert(task.id);
        }
    }
    return std::ranges::any_of(arriving, [&](const ClaudeEvent &event) {
        return event.kind == ClaudeEventKind::taskCompleted && event.payload.taskID &&
               inProgress.contains(*event.payload.taskID);
    });
}

} // namespace morvane
