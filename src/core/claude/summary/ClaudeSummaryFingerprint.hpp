#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/codable/JsonFwd.hpp"

namespace morvane {

// What a summary of a session depends on. While it stays the same, no new summary is
// asked for: file reads, tool calls and context growth within one tenth of the window
// leave it unchanged.
struct ClaudeSummaryFingerprint {
    std::optional<std::string> activeTaskID;
    // Keyed by the status's raw value; statuses no task has are left out.
    std::map<std::string, std::int64_t> taskStatusCounts;
    std::optional<std::string> blockerID;
    // Content hash of the latest prompt's text, exactly as stored.
    std::optional<std::string> lastUserPromptHash;
    std::int64_t compactionCount = 0;
    // Tenths of the window in use at the latest sample, 0…10.
    std::optional<int> contextBucket;

    ClaudeSummaryFingerprint() = default;
    explicit ClaudeSummaryFingerprint(const ClaudeSessionState &state);

    bool operator==(const ClaudeSummaryFingerprint &) const = default;
    auto operator<=>(const ClaudeSummaryFingerprint &) const = default;

    // floor(fraction × 10) clamped to 0…10; 0 for a fraction that is not finite.
    static int bucket(double fraction);

    // Content hash of the six fields joined with "|" (absent ones as "-", the counts as
    // sorted "key:count" pairs joined with ","): the same fingerprint, the same digest.
    std::string digest() const;

    Json toJson() const;
    static ClaudeSummaryFingerprint fromJson(const Json &json);
};

} // namespace morvane
