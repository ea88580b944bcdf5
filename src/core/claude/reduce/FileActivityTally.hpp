#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/shared/Date.hpp"

// A per-file account of a session's reads, edits and writes, ranked so that files touched
// often and recently come first, and grouped by folder.
namespace morvane::FileActivityTally {

struct Activity {
    std::string path; // trimmed; unique within one tally
    std::int64_t reads = 0;
    std::int64_t edits = 0;
    std::int64_t creations = 0;
    Date firstTouchedAt;
    Date lastTouchedAt;

    bool operator==(const Activity &) const = default;

    // The last named piece of the path; the whole path when it names none.
    std::string fileName() const;
};

struct DirectoryGroup {
    std::string directory;
    std::vector<Activity> files; // in ranked order

    bool operator==(const DirectoryGroup &) const = default;

    // The latest touch of its files; the earliest representable date when it has none.
    Date lastTouchedAt() const;
};

struct Tally {
    std::vector<Activity> files;        // ranked
    std::vector<DirectoryGroup> groups; // most recently touched folder first
    std::int64_t readCount = 0;         // files read at least once
    std::int64_t editedCount = 0;       // files edited at least once
    std::int64_t createdCount = 0;      // files written at least once

    bool operator==(const Tally &) const = default;
};

// Events in any order. A file's score is its touch count weighted by 2^(-age / halfLife),
// its age measured back from `now`; a half-life below one second (or not a number) counts
// as one second.
Tally tally(std::span<const ClaudeEvent> events, Date now, double halfLife);
inline Tally tally(const std::vector<ClaudeEvent> &events, Date now, double halfLife)
{
    return tally(std::span<const ClaudeEvent>(events), now, halfLife);
}

} // namespace morvane::FileActivityTally
