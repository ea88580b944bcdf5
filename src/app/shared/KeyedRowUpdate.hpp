#pragma once

// Brings a list model's rows to a new list row by row: rows whose key is gone are removed,
// rows with a new key are inserted where they stand, rows whose key stayed but whose
// content changed are reported changed. Views keep their scroll position and selection.
// A new list that moves kept rows into another order, or repeats a key, resets the model.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace morvane::KeyedRowUpdate {

// The model's protected notifications, handed in by the model.
struct Notify {
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    std::function<void(int first, int last)> changed;
    std::function<void()> beginReset;
    std::function<void()> endReset;
};

template <typename Row, typename KeyOf>
void apply(std::vector<Row> &rows, std::vector<Row> next, KeyOf keyOf, const Notify &notify)
{
    using Key = std::decay_t<decltype(keyOf(next.front()))>;
    std::unordered_map<Key, std::size_t> nextIndex;
    nextIndex.reserve(next.size());
    bool repeated = false;
    for (std::size_t i = 0; i < next.size(); ++i) {
        repeated = !nextIndex.emplace(keyOf(next[i]), i).second || repeated;
    }
    const auto reset = [&] {
        notify.beginReset();
        rows = std::move(next);
        notify.endReset();
    };
    if (repeated) {
        reset();
        return;
    }

    // Gone rows, in runs from the end so the earlier positions hold.
    for (std::size_t end = rows.size(); end > 0;) {
        if (nextIndex.contains(keyOf(rows[end - 1]))) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !nextIndex.contains(keyOf(rows[first - 1]))) {
            --first;
        }
        notify.beginRemove(int(first), int(end - 1));
        rows.erase(rows.begin() + std::ptrdiff_t(first), rows.begin() + std::ptrdiff_t(end));
        notify.endRemove();
        end = first;
    }

    // The kept rows must keep their order; a reorder is rare enough to reset.
    std::size_t previous = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = nextIndex.at(keyOf(rows[i]));
        if (i > 0 && at <= previous) {
            reset();
            return;
        }
        previous = at;
    }

    // New rows, in runs, where they stand among the kept ones.
    std::size_t j = 0;
    for (std::size_t i = 0; i < next.size();) {
        if (j < rows.size() && keyOf(rows[j]) == keyOf(next[i])) {
            ++i;
            ++j;
            continue;
        }
        std::size_t count = 0;
        while (i + count < next.size() &&
               (j >= rows.size() || keyOf(next[i + count]) != keyOf(rows[j]))) {
            ++count;
        }
        notify.beginInsert(int(j), int(j + count - 1));
        rows.insert(rows.begin() + std::ptrdiff_t(j), next.begin() + std::ptrdiff_t(i),
                    next.begin() + std::ptrdiff_t(i + count));
        notify.endInsert();
        i += count;
        j += count;
    }

    // Same keys in the same places now: report what changed, in runs.
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const bool differs = i < rows.size() && !(rows[i] == next[i]);
        if (differs) {
            rows[i] = std::move(next[i]);
            if (!inRun) {
                runStart = i;
                inRun = true;
            }
        } else if (inRun) {
            notify.changed(int(runStart), int(i - 1));
            inRun = false;
        }
    }
}

} // namespace morvane::KeyedRowUpdate
