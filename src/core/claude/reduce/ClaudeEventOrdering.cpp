#include "core/claude/reduce/ClaudeEventOrdering.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace morvane::ClaudeEventOrdering {
namespace {

struct SortKey {
    std::int64_t sequence;
    Uuid id;
    std::size_t position;
};

// Positions of the events in ingest order. The keys are copied into a compact array
// first: sorting it touches a few megabytes where comparing the events in place would
// jump through every event's memory.
std::vector<std::size_t> ingestOrder(const std::vector<ClaudeEvent> &events)
{
    std::vector<SortKey> keys;
    keys.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        keys.push_back({events[i].sequence, events[i].id, i});
    }
    // The canonical id text is fixed-width upper-case hex with hyphens at fixed places,
    // so comparing it character by character is comparing the bytes. The position as
    // the last key keeps fully equal events in their given order.
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        if (a.sequence != b.sequence) {
            return a.sequence < b.sequence;
        }
        if (a.id != b.id) {
            return a.id < b.id;
        }
        return a.position < b.position;
    });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const auto &key : keys) {
        order.push_back(key.position);
    }
    return order;
}

// Puts the events into the given order (position i receives the event that was at
// order[i]; `order` is a permutation). Done in place, cycle by cycle: a long session's
// events run to tens of megabytes, and a second list of them would be allocated and
// faulted in afresh on every reduction.
void permute(std::vector<ClaudeEvent> &events, const std::vector<std::size_t> &order)
{
    std::vector<bool> placed(events.size(), false);
    for (std::size_t start = 0; start < events.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        placed[start] = true;
        if (order[start] == start) {
            continue;
        }
        ClaudeEvent lifted = std::move(events[start]);
        std::size_t slot = start;
        while (order[slot] != start) {
            const auto from = order[slot];
            events[slot] = std::move(events[from]);
            placed[from] = true;
            slot = from;
        }
        events[slot] = std::move(lifted);
    }
}

} // namespace

int originRank(const ClaudeEventOrigin &origin)
{
    switch (origin.tag()) {
    case ClaudeEventOrigin::Case::hook:
        return 1;
    case ClaudeEventOrigin::Case::statusLine:
        return 2;
    case ClaudeEventOrigin::Case::transcript:
        return 3;
    case ClaudeEventOrigin::Case::liveProbe:
        return 4;
    case ClaudeEventOrigin::Case::derived:
        return 5;
    }
    return 5;
}

bool precedes(const ClaudeEvent &a, const ClaudeEvent &b)
{
    return a.sequence != b.sequence ? a.sequence < b.sequence : a.id < b.id;
}

std::vector<ClaudeEvent> ordered(std::vector<ClaudeEvent> events)
{
    permute(events, ingestOrder(events));
    return events;
}

std::vector<ClaudeEvent> deduplicated(std::vector<ClaudeEvent> events)
{
    const auto order = ingestOrder(events);
    std::vector<std::size_t> rankOf(events.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        rankOf[order[rank]] = rank;
    }

    // Key -> position of the event kept so far: the best origin, then the earliest in
    // ingest order. That choice does not depend on the walk's order, so the walk goes
    // through the list as it lies in memory. The views point into `events`, which does
    // not change until the survivors are picked.
    std::unordered_map<std::string_view, std::size_t> kept;
    kept.reserve(events.size());
    for (std::size_t position = 0; position < events.size(); ++position) {
        const auto [it, inserted] = kept.try_emplace(events[position].dedupeKey, position);
        if (inserted) {
            continue;
        }
        const auto rank = originRank(events[position].origin);
        const auto keptRank = originRank(events[it->second].origin);
        if (rank < keptRank || (rank == keptRank && rankOf[position] < rankOf[it->second])) {
            it->second = position;
        }
    }
    std::vector<bool> survives(order.size(), false);
    for (const auto &entry : kept) {
        survives[rankOf[entry.second]] = true;
    }
    kept.clear();

    // Once in ingest order, an event's rank is its position: moving the survivors forward
    // keeps them in ingest order.
    permute(events, order);
    std::size_t end = 0;
    for (std::size_t rank = 0; rank < events.size(); ++rank) {
        if (survives[rank]) {
            if (rank != end) {
                events[end] = std::move(events[rank]);
            }
            ++end;
        }
    }
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(end), events.end());
    return events;
}

} // namespace morvane::ClaudeEventOrdering
