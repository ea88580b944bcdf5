/*
 * Gathers tasks into one group per status, then sorts the groups by rank.
 */
#include "app/sessions/TaskStatusOrder.hpp"

#include <algorithm>

namespace morvane::TaskStatusOrder {

std::vector<Group> groups(const std::vector<ClaudeTask> &tasks)
{
    std::vector<Group> out;
    for (const auto &task : tasks) {
        const auto found = std::find_if(
            out.begin(), out.end(), [&](const Group &group) { return group.first == task.status; });
        if (found == out.end()) {
            // For tasks A completed, B pending and C completed, this builds completed {A, C} and
            // pending {B}; the sort then puts pending first.
            out.push_back({task.status, {task}});
        } else {
            found->second.push_back(task);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Group &a, const Group &b) {
        return statusRank(a.first) < statusRank(b.first);
    });
    return out;
}

} // namespace morvane::TaskStatusOrder
