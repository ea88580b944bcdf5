#pragma once

#include <cstdint>
#include <optional>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// One sample of the context window's use, from a status-line event.
struct ClaudeContextSnapshot {
    Uuid id;
    ClaudeSessionID sessionID;
    Date sampledAt;
    std::int64_t contextWindowSize = 0;
    std::int64_t totalInputTokens = 0;
    std::int64_t totalOutputTokens = 0;
    std::int64_t cacheCreationTokens = 0;
    std::int64_t cacheReadTokens = 0;
    std::optional<double> costUSD;

    bool operator==(const ClaudeContextSnapshot &) const = default;

    // The share of the window in use (input plus output tokens), capped at 1; a sample
    // without a window counts as empty.
    double fillFraction() const;

    Json toJson() const;
    static ClaudeContextSnapshot fromJson(const Json &json);
};

} // namespace morvane
