#pragma once

// What to select when the selected entry of a list goes away.

#include <algorithm>
#include <optional>
#include <vector>

namespace morvane::SelectionAfterDelete {

// `after` is the entry that goes away, `list` the list before its removal and `selected`
// the current selection. A selection of another entry stays; the removed entry gives way
// to the one below it, else the one above, else nothing; an entry that is not in the
// list gives way to the first one.
template <typename Id>
std::optional<Id> selection(const Id &after, const std::vector<Id> &list,
                            const std::optional<Id> &selected)
{
    if (!selected || !(*selected == after))
        return selected;
    const auto it = std::find(list.begin(), list.end(), after);
    if (it == list.end()) {
        if (list.empty())
            return std::nullopt;
        return list.front();
    }
    if (list.size() < 2)
        return std::nullopt;
    if (it + 1 != list.end())
        return *(it + 1);
    return *(it - 1);
}

} // namespace morvane::SelectionAfterDelete
