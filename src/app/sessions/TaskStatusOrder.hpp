#pragma once

// The groups of a session's task board: one per status that has tasks, in progress first,
// then blocked, pending, inferred, completed and abandoned; each group keeps the order of
// the session's task list.

#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeTask.hpp"

namespace morvane::TaskStatusOrder {

using Group = std::pair<ClaudeTaskStatus, std::vector<ClaudeTask>>;

std::vector<Group> groups(const std::vector<ClaudeTask> &tasks);

} // namespace morvane::TaskStatusOrder
