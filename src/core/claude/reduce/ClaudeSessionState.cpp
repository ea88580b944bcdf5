/*
 * Derives values from the task list in one pass on each call, leaving the state as it is.
 */
#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

std::optional<ClaudeTask> ClaudeSessionState::activeTask() const
{
    const ClaudeTask *active = nullptr;
    for (const auto &task : tasks) {
        if (task.status == ClaudeTaskStatus::inProgress &&
            (active == nullptr || task.lastActivityAt > active->lastActivityAt)) {
            active = &task;
        }
    }
    if (active == nullptr) {
        return std::nullopt;
    }
    return *active;
}

std::map<ClaudeTaskStatus, std::int64_t> ClaudeSessionState::taskCounts() const
{
    std::map<ClaudeTaskStatus, std::int64_t> counts;
    for (const auto &task : tasks) {
        // A status enters the map, starting from zero, only when its first task is met.
        ++counts[task.status];
    }
    return counts;
}

} // namespace morvane
