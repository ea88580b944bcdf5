#include "core/claude/reduce/EventGroupingRule.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/reduce/ClaudeEventOrdering.hpp"
#include "core/shared/Numbers.hpp"
#include "core/text/Split.hpp"

namespace morvane::EventGroupingRule {
namespace {

constexpr std::chrono::seconds joinWindow{120};

bool isGroupable(ClaudeEventKind kind)
{
    return kind == ClaudeEventKind::fileRead || kind == ClaudeEventKind::fileEdited ||
           kind == ClaudeEventKind::fileWritten;
}

// The folder part of the event's path without its leading slash and with a trailing one
// ("Users/ann/app/" for /Users/ann/app/main.c); empty without a path or a folder.
std::string directory(const ClaudeEvent &event)
{
    if (!event.payload.path) {
        return {};
    }
    const auto pieces = text::nonEmptyPieces(*event.payload.path, '/');
    if (pieces.size() < 2) {
        return {};
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        out += pieces[i];
        out += '/';
    }
    return out;
}

// Whether `later` lies at most the join window after `earlier` (an earlier event passes).
// Computed on the tick counts with saturation so that extreme dates cannot overflow.
bool withinWindow(Date earlier, Date later)
{
    const auto gap = numbers::saturatingSub(later.time_since_epoch().count(),
                                            earlier.time_since_epoch().count());
    return gap <= std::chrono::duration_cast<Clock::duration>(joinWindow).count();
}

bool isShown(ClaudeEventKind kind)
{
    return kind != ClaudeEventKind::toolStarted && kind != ClaudeEventKind::contextSampled;
}

// Whether `event` joins the group whose last event is `last`: a group's events share its
// kind, so this is all a join asks.
bool joins(const ClaudeEvent &last, const ClaudeEvent &event)
{
    return isGroupable(event.kind) && event.kind == last.kind &&
           withinWindow(last.occurredAt, event.occurredAt) && event.agentID == last.agentID &&
           directory(event) == directory(last);
}

bool canJoin(const ClaudeEvent &event, const ClaudeEventGroup &group)
{
    return !group.events.empty() && joins(group.events.back(), event);
}

std::string_view verb(ClaudeEventKind kind)
{
    switch (kind) {
    case ClaudeEventKind::fileRead:
        return "Read";
    case ClaudeEventKind::fileEdited:
        return "Edited";
    case ClaudeEventKind::fileWritten:
        return "Wrote";
    default:
        return {};
    }
}

std::string label(ClaudeEventKind kind, const std::vector<ClaudeEvent> &events)
{
    if (events.empty()) {
        return {};
    }
    if (events.size() == 1) {
        return events.front().payload.label;
    }
    std::string out(verb(kind));
    out += ' ';
    out += std::to_string(events.size());
    out += " files";
    if (const auto folder = directory(events.front()); !folder.empty()) {
        out += " in ";
        out += folder;
    }
    return out;
}

// Folds one more event into a group's total: the sum of the durations the events have,
// absent while none has one. Added as the events join, which is the same left-to-right
// sum as adding them all up again and keeps long runs linear.
std::optional<std::int64_t> addDuration(std::optional<std::int64_t> total, const ClaudeEvent &event)
{
    if (!event.payload.durationMs) {
        return total;
    }
    return numbers::saturatingAdd(total.value_or(0), *event.payload.durationMs);
}

} // namespace

std::vector<ClaudeEventGroup> group(std::vector<ClaudeEvent> events)
{
    std::vector<ClaudeEventGroup> groups;
    for (auto &event : ClaudeEventOrdering::ordered(std::move(events))) {
        if (!isShown(event.kind)) {
            continue;
        }
        if (!groups.empty() && canJoin(event, groups.back())) {
            auto &last = groups.back();
            last.totalDurationMs = addDuration(last.totalDurationMs, event);
            last.events.push_back(std::move(event));
            last.label = label(last.kind, last.events);
            continue;
        }
        auto &added = groups.emplace_back();
        added.id = event.id;
        added.kind = event.kind;
        added.label = event.payload.label;
        added.totalDurationMs = event.payload.durationMs;
        added.events.push_back(std::move(event));
    }
    return groups;
}

std::vector<ClaudeEventGroup> lastGroups(const ClaudeEventList &events, std::size_t count)
{
    if (count == 0) {
        return {};
    }
    const auto from = lastGroupsFrom(events, count);
    return group({events.begin() + static_cast<std::ptrdiff_t>(from), events.end()});
}

std::size_t lastGroupsFrom(const ClaudeEventList &events, std::size_t count)
{
    if (count == 0) {
        return events.size();
    }
    // Whether an event joins the group before it depends only on the shown event before
    // it, so the groups' first events are found walking back from the end.
    std::size_t from = events.size();
    const ClaudeEvent *later = nullptr;
    std::size_t starts = 0;
    for (std::size_t i = events.size(); i-- > 0;) {
        const auto &event = events[i];
        if (!isShown(event.kind)) {
            continue;
        }
        if (later != nullptr && !joins(event, *later) && ++starts == count) {
            break;
        }
        from = i;
        later = &event;
    }
    return from;
}

} // namespace morvane::EventGroupingRule
