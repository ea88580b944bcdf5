/*
 * Ranks task statuses, settles which status a task keeps when an update proposes another, and
 * codes tasks as JSON. Ranking and resolving depend on their arguments alone; neither touches a
 * stored task, so the caller must apply the result.
 */
#include "core/claude/domain/ClaudeTask.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

int statusRank(ClaudeTaskStatus status)
{
    // Ranks are written out because they differ from the enum's order, where pending comes first.
    // With no default label, a compiler can warn when a new status lacks a rank.
    switch (status) {
    case ClaudeTaskStatus::inProgress:
        return 0;
    case ClaudeTaskStatus::blocked:
        return 1;
    case ClaudeTaskStatus::pending:
        return 2;
    case ClaudeTaskStatus::inferred:
        return 3;
    case ClaudeTaskStatus::completed:
        return 4;
    case ClaudeTaskStatus::abandoned:
        return 5;
    }
    return 5;
}

ClaudeTaskStatus ClaudeTaskTransition::resolve(ClaudeTaskStatus current, ClaudeTaskStatus proposed)
{
    // An inferred proposal never replaces a status already held: pending with inferred proposed
    // stays pending.
    if (proposed == current || proposed == ClaudeTaskStatus::inferred) {
        return current;
    }
    switch (current) {
    case ClaudeTaskStatus::pending:
    case ClaudeTaskStatus::inProgress:
    case ClaudeTaskStatus::blocked:
    case ClaudeTaskStatus::inferred:
        // An open task takes whatever is proposed, even a step back from inProgress to pending.
        return proposed;
    case ClaudeTaskStatus::completed:
    case ClaudeTaskStatus::abandoned:
        // A final task may only move to the other final status.
        if (proposed == ClaudeTaskStatus::completed || proposed == ClaudeTaskStatus::abandoned) {
            return proposed;
        }
        // A late inProgress for a completed task ends here, and the task stays completed.
        return current;
    }
    return current;
}

Json ClaudeTask::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "sessionID", sessionID);
    codable::put(j, "title", title);
    codable::putOptional(j, "detail", detail);
    codable::put(j, "status", status);
    codable::put(j, "relatedFiles", relatedFiles);
    codable::putOptional(j, "blocker", blocker);
    codable::put(j, "createdAt", createdAt);
    codable::putOptional(j, "startedAt", startedAt);
    codable::putOptional(j, "completedAt", completedAt);
    codable::put(j, "lastActivityAt", lastActivityAt);
    codable::put(j, "confidence", confidence);
    return j;
}

ClaudeTask ClaudeTask::fromJson(const Json &j)
{
    // Filled by position, so the entries must keep the header's member order.
    return {
        codable::required<std::string>(j, "id"),
        codable::required<ClaudeSessionID>(j, "sessionID"),
        codable::required<std::string>(j, "title"),
        codable::optional<std::string>(j, "detail"),
        codable::required<ClaudeTaskStatus>(j, "status"),
        codable::required<std::vector<std::string>>(j, "relatedFiles"),
        codable::optional<std::string>(j, "blocker"),
        codable::required<Date>(j, "createdAt"),
        codable::optional<Date>(j, "startedAt"),
        codable::optional<Date>(j, "completedAt"),
        codable::required<Date>(j, "lastActivityAt"),
        codable::required<ClaudeConfidence>(j, "confidence"),
    };
}

} // namespace morvane
