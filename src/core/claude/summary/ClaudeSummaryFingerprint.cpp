/*
 * Boils a session state down to six comparable values, then hashes them or carries them through
 * JSON. The constructor copies all it needs, so a fingerprint stays valid after the state changes
 * or goes away. The digest is computed from the fields on each call, not stored, and is not part
 * of the JSON.
 */
#include "core/claude/summary/ClaudeSummaryFingerprint.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "core/codable/Codable.hpp"
#include "core/shared/ContentHash.hpp"

namespace morvane {

ClaudeSummaryFingerprint::ClaudeSummaryFingerprint(const ClaudeSessionState &state)
{
    if (const auto active = state.activeTask()) {
        activeTaskID = active->id;
    }
    for (const auto &[status, count] : state.taskCounts()) {
        taskStatusCounts[std::string(rawValue(status))] = count;
    }
    // Takes the first blocked task in list order, the same choice firstBlockedTask makes in the
    // trigger rule.
    const auto blocked =
        std::ranges::find(state.tasks, ClaudeTaskStatus::blocked, &ClaudeTask::status);
    if (blocked != state.tasks.end()) {
        blockerID = blocked->id;
    }
    // Walks back from the newest event and stops at the first prompt found, so older prompts never
    // count.
    for (auto it = state.events.end(); it != state.events.begin();) {
        const auto &event = *--it;
        if (event.kind == ClaudeEventKind::promptSubmitted) {
            lastUserPromptHash = contentHash(event.payload.label);
            break;
        }
    }
    compactionCount = static_cast<std::int64_t>(state.compactions.size());
    // Without samples the bucket stays absent, which compares and hashes differently from bucket
    // 0.
    if (!state.contextSamples.empty()) {
        contextBucket = bucket(state.contextSamples.back().fillFraction());
    }
}

int ClaudeSummaryFingerprint::bucket(double fraction)
{
    // NaN would pass through the clamp and make the cast to int undefined. Infinity also ends
    // here, giving 0 rather than 10.
    if (!std::isfinite(fraction)) {
        return 0;
    }
    // For example 0.37 gives 3, 1.2 gives 12 and is clamped to 10, and -0.1 gives 0.
    return static_cast<int>(std::clamp(std::floor(fraction * 10), 0.0, 10.0));
}

std::string ClaudeSummaryFingerprint::digest() const
{
    std::string counts;
    // std::map keeps its keys in byte order, which is code-point order for UTF-8.
    for (const auto &[key, count] : taskStatusCounts) {
        if (!counts.empty()) {
            counts += ',';
        }
        counts += key + ':' + std::to_string(count);
    }
    const auto orDash = [](const std::optional<std::string> &value) {
        return value ? *value : std::string("-");
    };
    // Active task t1, counts a=2 and b=1, no blocker or prompt, no compactions and bucket 3 give
    // "t1|a:2,b:1|-|-|0|3". Changing the order or the separators changes the digest of an
    // unchanged session.
    const std::string text = orDash(activeTaskID) + '|' + counts + '|' + orDash(blockerID) + '|' +
                             orDash(lastUserPromptHash) + '|' + std::to_string(compactionCount) +
                             '|' + (contextBucket ? std::to_string(*contextBucket) : "-");
    return contentHash(text);
}

Json ClaudeSummaryFingerprint::toJson() const
{
    Json j = Json::object();
    codable::putOptional(j, "activeTaskID", activeTaskID);
    Json counts = Json::object();
    for (const auto &[key, count] : taskStatusCounts) {
        counts[key] = count;
    }
    j["taskStatusCounts"] = std::move(counts);
    codable::putOptional(j, "blockerID", blockerID);
    codable::putOptional(j, "lastUserPromptHash", lastUserPromptHash);
    codable::put(j, "compactionCount", compactionCount);
    codable::putOptional(j, "contextBucket", contextBucket);
    return j;
}

ClaudeSummaryFingerprint ClaudeSummaryFingerprint::fromJson(const Json &json)
{
    ClaudeSummaryFingerprint f;
    f.activeTaskID = codable::optional<std::string>(json, "activeTaskID");
    // The counts must be present as an object, though an empty one is accepted. Keys are taken as
    // they come, without checking that they name a known status.
    const auto counts = json.find("taskStatusCounts");
    if (counts == json.end() || !counts->is_object()) {
        throw DecodingError("No value associated with key \"taskStatusCounts\".");
    }
    for (const auto &[key, count] : counts->items()) {
        f.taskStatusCounts[key] = codable::decode<std::int64_t>(count);
    }
    f.blockerID = codable::optional<std::string>(json, "blockerID");
    f.lastUserPromptHash = codable::optional<std::string>(json, "lastUserPromptHash");
    f.compactionCount = codable::required<std::int64_t>(json, "compactionCount");
    f.contextBucket = codable::optional<int>(json, "contextBucket");
    return f;
}

} // namespace morvane
