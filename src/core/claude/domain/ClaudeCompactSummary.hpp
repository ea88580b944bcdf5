/*
 * Holds one compaction as plain values, compared field by field, that toJson writes out and
 * fromJson rebuilds.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// One finished compaction of a session's context.
struct ClaudeCompactSummary {
    Uuid id;
    ClaudeSessionID sessionID;
    Date occurredAt;
    std::string trigger;
    // Here and in durationMs an absent value is distinct from zero, also when two summaries are
    // compared.
    std::optional<std::int64_t> preTokens;
    std::optional<std::int64_t> durationMs;
    std::vector<std::string> discoveredTools;
    std::int64_t replacedEventCount = 0;

    bool operator==(const ClaudeCompactSummary &) const = default;

    Json toJson() const;
    static ClaudeCompactSummary fromJson(const Json &json);
};

} // namespace morvane
