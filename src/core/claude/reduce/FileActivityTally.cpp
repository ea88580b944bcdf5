/*
 * Turns file events into one activity per path, then ranks the files and groups them by folder.
 * tally() first collects counts and touch times in a single pass, using a map from path to
 * position. rank() orders the activities by decayed score, and the folders are filled from that
 * ranked list, so each folder inherits its order. The folders themselves are sorted by latest
 * touch, not by score.
 */
#include "core/claude/reduce/FileActivityTally.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/shared/Numbers.hpp"
#include "core/text/Text.hpp"

namespace morvane::FileActivityTally {
namespace {

bool isFileKind(ClaudeEventKind kind)
{
    return kind == ClaudeEventKind::fileRead || kind == ClaudeEventKind::fileEdited ||
           kind == ClaudeEventKind::fileWritten;
}

// Points at the counter an event kind adds to, or null for other kinds. tally() dereferences the
// result unchecked, relying on isFileKind() having filtered the event, so both must accept the
// same kinds.
std::int64_t *countFor(Activity &activity, ClaudeEventKind kind)
{
    switch (kind) {
    case ClaudeEventKind::fileRead:
        return &activity.reads;
    case ClaudeEventKind::fileEdited:
        return &activity.edits;
    case ClaudeEventKind::fileWritten:
        return &activity.creations;
    default:
        return nullptr;
    }
}

// Seconds from `from` to `to`, taken on the tick counts with saturation so that extreme
// dates cannot overflow.
double secondsBetween(Date from, Date to)
{
    const auto ticks =
        numbers::saturatingSub(to.time_since_epoch().count(), from.time_since_epoch().count());
    return seconds(Clock::duration(ticks));
}

struct Ranked {
    double score;
    Activity activity;
};

// Computes each score once before sorting, so the comparisons need no further date arithmetic. The
// half-life must be positive; tally() passes at least 1.
std::vector<Activity> rank(std::vector<Activity> activities, Date now, double halfLife)
{
    std::vector<Ranked> ranked;
    ranked.reserve(activities.size());
    for (auto &activity : activities) {
        // A touch later than `now` gets age zero, so no weight exceeds 1.
        const double age = std::max(0.0, secondsBetween(activity.lastTouchedAt, now));
        // With a half-life of 3600 seconds, a file last touched 7200 seconds ago has weight 0.25;
        // its 8 touches score 2 and rank below 3 touches made just now.
        const double weight = std::exp2(-age / halfLife);
        const auto touches = numbers::saturatingAdd(
            numbers::saturatingAdd(activity.reads, activity.edits), activity.creations);
        ranked.push_back({weight * static_cast<double>(touches), std::move(activity)});
    }
    // Paths are unique within a tally, so the last comparison settles every tie and the order does
    // not depend on the order of the events.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        if (a.activity.lastTouchedAt != b.activity.lastTouchedAt) {
            return a.activity.lastTouchedAt > b.activity.lastTouchedAt;
        }
        return a.activity.path < b.activity.path;
    });
    std::vector<Activity> out;
    out.reserve(ranked.size());
    for (auto &entry : ranked) {
        out.push_back(std::move(entry.activity));
    }
    return out;
}

// The text before the last "/"; "." without one; "/" when that slash is the first character.
std::string folderKey(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

} // namespace

std::string Activity::fileName() const
{
    std::string_view rest = path;
    // Steps back over empty pieces left by trailing slashes: "/a/b/" first yields an empty piece,
    // then "b". A path made only of slashes runs out and is returned whole.
    while (!rest.empty()) {
        const auto slash = rest.rfind('/');
        const auto piece = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
        if (!piece.empty()) {
            return std::string(piece);
        }
        rest = rest.substr(0, slash);
    }
    return path;
}

Date DirectoryGroup::lastTouchedAt() const
{
    Date latest = Date::min();
    for (const auto &file : files) {
        latest = std::max(latest, file.lastTouchedAt);
    }
    return latest;
}

Tally tally(std::span<const ClaudeEvent> events, Date now, double halfLife)
{
    std::vector<Activity> activities;
    std::unordered_map<std::string, std::size_t> byPath;
    for (const auto &event : events) {
        if (!isFileKind(event.kind) || !event.payload.path) {
            continue;
        }
        // Trimmed before the lookup, so paths differing only in surrounding whitespace count as
        // one file.
        const auto path = text::trimmed(*event.payload.path);
        if (path.empty()) {
            continue;
        }
        // The map keeps positions rather than pointers, because the vector may move its elements
        // as it grows.
        const auto [it, inserted] = byPath.try_emplace(std::string(path), activities.size());
        if (inserted) {
            auto &activity = activities.emplace_back();
            activity.path = it->first;
            *countFor(activity, event.kind) = 1;
            activity.firstTouchedAt = event.occurredAt;
            activity.lastTouchedAt = event.occurredAt;
            continue;
        }
        auto &activity = activities[it->second];
        auto *count = countFor(activity, event.kind);
        *count = numbers::saturatingAdd<std::int64_t>(*count, 1);
        // Events may come in any order, so each one can move either end of the touched span.
        if (event.occurredAt < activity.firstTouchedAt) {
            activity.firstTouchedAt = event.occurredAt;
        }
        if (event.occurredAt >= activity.lastTouchedAt) {
            activity.lastTouchedAt = event.occurredAt;
        }
    }

    // `!(x >= 1)` also catches a half-life that is not a number.
    const double effectiveHalfLife = halfLife >= 1.0 ? halfLife : 1.0;

    Tally result;
    result.files = rank(std::move(activities), now, effectiveHalfLife);

    std::unordered_map<std::string, std::size_t> groupOf;
    for (const auto &file : result.files) {
        auto key = folderKey(file.path);
        const auto [it, inserted] = groupOf.try_emplace(key, result.groups.size());
        if (inserted) {
            // The map made its own copy of the key, so this one can be moved into the group.
            result.groups.push_back({std::move(key), {}});
        }
        result.groups[it->second].files.push_back(file);
    }
    // Keys are unique, so a plain sort on (latest touch, key) is already stable.
    std::vector<std::pair<Date, std::size_t>> order;
    order.reserve(result.groups.size());
    for (std::size_t i = 0; i < result.groups.size(); ++i) {
        // Finding the latest touch scans all of a folder's files, so it is done once per folder
        // instead of in each comparison.
        order.emplace_back(result.groups[i].lastTouchedAt(), i);
    }
    std::sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        return result.groups[a.second].directory < result.groups[b.second].directory;
    });
    std::vector<DirectoryGroup> sorted;
    sorted.reserve(order.size());
    for (const auto &[latest, index] : order) {
        // Each index occurs once in the order, so no group is moved from twice.
        sorted.push_back(std::move(result.groups[index]));
    }
    result.groups = std::move(sorted);

    for (const auto &file : result.files) {
        // These count files, not touches: a file read five times and edited once adds one to each
        // of the two counts.
        result.readCount += file.reads >= 1 ? 1 : 0;
        result.editedCount += file.edits >= 1 ? 1 : 0;
        result.createdCount += file.creations >= 1 ? 1 : 0;
    }
    return result;
}

} // namespace morvane::FileActivityTally
