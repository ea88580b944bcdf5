#include "core/claude/reduce/ClaudeEventOrdering.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace morvane::ClaudeEventOrdering {
namespace {

// Lower is better.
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

// Positions of the events in ingest order. Sorting positions rather than the events
// moves no strings.
std::vector<std::size_t> ingestOrder(const std::vector<ClaudeEvent> &events)
{
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The canonical id text is fixed-width upper-case hex with hyphens at fixed places,
    // so comparing it character by character is comparing the bytes.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto &left = events[a];
        const auto &right = events[b];
        if (left.sequence != right.sequence) {
            return left.sequence < right.sequence;
        }
        return left.id < right.id;
    });
    return order;
}

std::vector<ClaudeEvent> take(std::vector<ClaudeEvent> &events,
                              const std::vector<std::size_t> &positions)
{
    std::vector<ClaudeEvent> out;
    out.reserve(positions.size());
    for (const auto position : positions) {
        out.push_back(std::move(events[position]));
    }
    return out;
}

} // namespace

std::vector<ClaudeEvent> ordered(std::vector<ClaudeEvent> events)
{
    const auto order = ingestOrder(events);
    return take(events, order);
}

std::vector<ClaudeEvent> deduplicated(std::vector<ClaudeEvent> events)
{
    const auto order = ingestOrder(events);

    // Key -> rank in `order` of the event kept so far. The views point into `events`,
    // which does not change until the survivors are taken.
    std::unordered_map<std::string_view, std::size_t> kept;
    kept.reserve(events.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const auto &event = events[order[rank]];
        const auto [it, inserted] = kept.try_emplace(event.dedupeKey, rank);
        if (!inserted && originRank(event.origin) < originRank(events[order[it->second]].origin)) {
            it->second = rank;
        }
    }

    // Ranks in `order` are ingest positions: walking them in turn gives the survivors in
    // ingest order again.
    std::vector<bool> survives(order.size(), false);
    for (const auto &entry : kept) {
        survives[entry.second] = true;
    }
    std::vector<std::size_t> survivors;
    survivors.reserve(kept.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        if (survives[rank]) {
            survivors.push_back(order[rank]);
        }
    }
    return take(events, survivors);
}

} // namespace morvane::ClaudeEventOrdering
