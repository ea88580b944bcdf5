#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/privacy/ClaudePrivacyMode.hpp"
#include "core/claude/privacy/ClaudeRetentionPolicy.hpp"
#include "core/shared/HomeFolder.hpp"

namespace morvane {

// The gate between decoding and storage: drops every event of an excluded project and
// keeps of the others only as much text as the privacy mode allows, redacted.
struct ClaudeIngestPolicy {
    ClaudePrivacyMode privacy = ClaudePrivacyMode::structured;
    // Only the exclusions act; the window travels along unread.
    ClaudeRetentionPolicy retention;
    // The home folder shortened to "~" in metadata-only paths (no trailing "/").
    std::string homeFolder = currentHomeFolder();

    struct Result {
        std::vector<ClaudeEvent> events; // kept and rewritten, in input order
        std::int64_t excludedCount = 0;  // dropped: their project is excluded
        std::int64_t withheldCount = 0;  // dropped whole by the privacy mode (none so far)

        bool operator==(const Result &) const = default;
    };

    // `projectPaths` maps sessions to their project path as reported; an event of a
    // session without one is never excluded.
    Result apply(std::vector<ClaudeEvent> events,
                 const std::unordered_map<ClaudeSessionID, std::string> &projectPaths) const;

    // The event as it may be kept: label, command, error message and path rewritten for
    // the mode (an environment file's event loses its texts in every mode), then redacted
    // unless the mode keeps the exact context. Never withholds an event so far.
    std::optional<ClaudeEvent> permitting(ClaudeEvent event) const;
};

} // namespace morvane
