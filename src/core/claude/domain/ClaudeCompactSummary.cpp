/*
 * Turns a finished compaction into a JSON object and back; both directions use the same eight
 * keys, so fromJson can read what toJson writes.
 */
#include "core/claude/domain/ClaudeCompactSummary.hpp"

#include <string>
#include <vector>

#include "core/codable/Codable.hpp"

namespace morvane {

Json ClaudeCompactSummary::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "sessionID", sessionID);
    codable::put(j, "occurredAt", occurredAt);
    codable::put(j, "trigger", trigger);
    codable::putOptional(j, "preTokens", preTokens);
    codable::putOptional(j, "durationMs", durationMs);
    codable::put(j, "discoveredTools", discoveredTools);
    codable::put(j, "replacedEventCount", replacedEventCount);
    return j;
}

ClaudeCompactSummary ClaudeCompactSummary::fromJson(const Json &j)
{
    // The values fill the struct by position, so their order must follow the field declarations.
    // Swapping preTokens and durationMs, both optional integers, would still compile and mix up
    // the two.
    return {
        codable::required<Uuid>(j, "id"),
        codable::required<ClaudeSessionID>(j, "sessionID"),
        codable::required<Date>(j, "occurredAt"),
        codable::required<std::string>(j, "trigger"),
        codable::optional<std::int64_t>(j, "preTokens"),
        codable::optional<std::int64_t>(j, "durationMs"),
        codable::required<std::vector<std::string>>(j, "discoveredTools"),
        codable::required<std::int64_t>(j, "replacedEventCount"),
    };
}

} // namespace morvane
