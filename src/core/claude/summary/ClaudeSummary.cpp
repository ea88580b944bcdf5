/*
 * Gives a session summary its identity and converts it to and from a JSON object. Both directions
 * spell out the same keys, so a renamed key must change in both.
 */
#include "core/claude/summary/ClaudeSummary.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

// Session "abc" with digest "9f" gives "abc|9f". The texts and generatedAt play no part.
std::string ClaudeSummary::id() const
{
    return sessionID.rawValue + '|' + fingerprint.digest();
}

Json ClaudeSummary::toJson() const
{
    Json j = Json::object();
    codable::put(j, "sessionID", sessionID);
    codable::put(j, "goal", goal);
    codable::put(j, "progress", progress);
    codable::put(j, "nextStep", nextStep);
    codable::putOptional(j, "blocker", blocker);
    codable::put(j, "fingerprint", fingerprint);
    codable::put(j, "trigger", trigger);
    codable::put(j, "generatedAt", generatedAt);
    return j;
}

ClaudeSummary ClaudeSummary::fromJson(const Json &json)
{
    // The values are positional, and goal, progress and nextStep are all strings, so a swap would
    // compile unnoticed. Only the blocker may be missing.
    return {codable::required<ClaudeSessionID>(json, "sessionID"),
            codable::required<std::string>(json, "goal"),
            codable::required<std::string>(json, "progress"),
            codable::required<std::string>(json, "nextStep"),
            codable::optional<std::string>(json, "blocker"),
            codable::required<ClaudeSummaryFingerprint>(json, "fingerprint"),
            codable::required<ClaudeSummaryTrigger>(json, "trigger"),
            codable::required<Date>(json, "generatedAt")};
}

} // namespace morvane
