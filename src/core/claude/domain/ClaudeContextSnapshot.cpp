/*
 * Works out how full a sampled context window is and converts the sample to and from JSON. The
 * fraction is derived on demand and is not among the stored keys.
 */
#include "core/claude/domain/ClaudeContextSnapshot.hpp"

#include <algorithm>

#include "core/codable/Codable.hpp"
#include "core/shared/Numbers.hpp"

namespace morvane {

double ClaudeContextSnapshot::fillFraction() const
{
    // Keeps the division below from a zero or negative divisor.
    if (contextWindowSize < 1) {
        return 0.0;
    }
    const std::int64_t used = numbers::saturatingAdd(totalInputTokens, totalOutputTokens);
    // The casts come before the division because integer division would give 0 for a partly filled
    // window. With 150000 input and 10000 output tokens in a window of 200000 the result is 0.8;
    // 210000 used tokens give 1.05, cut to 1.
    return std::min(1.0, static_cast<double>(used) / static_cast<double>(contextWindowSize));
}

Json ClaudeContextSnapshot::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "sessionID", sessionID);
    codable::put(j, "sampledAt", sampledAt);
    codable::put(j, "contextWindowSize", contextWindowSize);
    codable::put(j, "totalInputTokens", totalInputTokens);
    codable::put(j, "totalOutputTokens", totalOutputTokens);
    codable::put(j, "cacheCreationTokens", cacheCreationTokens);
    codable::put(j, "cacheReadTokens", cacheReadTokens);
    codable::putOptional(j, "costUSD", costUSD);
    return j;
}

ClaudeContextSnapshot ClaudeContextSnapshot::fromJson(const Json &j)
{
    return {
        codable::required<Uuid>(j, "id"),
        codable::required<ClaudeSessionID>(j, "sessionID"),
        codable::required<Date>(j, "sampledAt"),
        codable::required<std::int64_t>(j, "contextWindowSize"),
        codable::required<std::int64_t>(j, "totalInputTokens"),
        codable::required<std::int64_t>(j, "totalOutputTokens"),
        codable::required<std::int64_t>(j, "cacheCreationTokens"),
        codable::required<std::int64_t>(j, "cacheReadTokens"),
        codable::optional<double>(j, "costUSD"),
    };
}

} // namespace morvane
