#include "core/claude/domain/ClaudeEvent.hpp"

#include <chrono>

#include "core/codable/Codable.hpp"
#include "core/shared/ContentHash.hpp"

namespace morvane {
namespace {

std::string joinKey(const ClaudeSessionID &sessionID, ClaudeEventKind kind)
{
    std::string key = sessionID.rawValue;
    key += '|';
    key += rawValue(kind);
    key += '|';
    return key;
}

// Free text stands in the key as its hash so that the stored key never holds a prompt,
// an answer or a command that redaction has removed from the payload.
std::string hashedText(const std::string &text)
{
    return text.empty() ? std::string() : contentHash(text);
}

} // namespace

std::string ClaudeEvent::makeDedupeKey(const ClaudeSessionID &sessionID, ClaudeEventKind kind,
                                       Date occurredAt, const ClaudeEventPayload &payload)
{
    // Date counts whole nanoseconds since 1970, so whole seconds always fit in 64 bits;
    // floor rounds towards minus infinity for times before 1970.
    const auto wholeSeconds =
        std::chrono::floor<std::chrono::seconds>(occurredAt.time_since_epoch()).count();
    std::string key = joinKey(sessionID, kind);
    key += std::to_string(wholeSeconds);
    key += '|';
    if (payload.taskID) {
        key += *payload.taskID;
    } else if (payload.path) {
        key += *payload.path;
    } else if (payload.command) {
        key += hashedText(*payload.command);
    } else {
        key += hashedText(payload.label);
    }
    // A status-line sample is a reading, not a happening that recurs: Claude Code can take
    // several in one second, each fresher than the last, and all are kept. Only a delivery
    // of the same reading, equal in every figure, shares its key.
    if (kind == ClaudeEventKind::contextSampled) {
        key += '|';
        key += contentHash(payload.toJson().dump());
    }
    return key;
}

std::string ClaudeEvent::makeToolUseDedupeKey(const ClaudeSessionID &sessionID,
                                              ClaudeEventKind kind, std::string_view toolUseID)
{
    std::string key = joinKey(sessionID, kind);
    key += toolUseID;
    return key;
}

Json ClaudeEventPayload::toJson() const
{
    Json j = Json::object();
    codable::put(j, "label", label);
    codable::putOptional(j, "toolName", toolName);
    codable::putOptional(j, "path", path);
    codable::putOptional(j, "command", command);
    codable::putOptional(j, "taskID", taskID);
    codable::putOptional(j, "taskStatus", taskStatus);
    codable::putOptional(j, "errorMessage", errorMessage);
    codable::putOptional(j, "durationMs", durationMs);
    codable::putOptional(j, "tokens", tokens);
    codable::putOptional(j, "trigger", trigger);
    codable::putOptional(j, "clipID", clipID);
    codable::putOptional(j, "outputTokens", outputTokens);
    codable::putOptional(j, "cacheReadTokens", cacheReadTokens);
    codable::putOptional(j, "cacheCreationTokens", cacheCreationTokens);
    codable::putOptional(j, "costUSD", costUSD);
    return j;
}

ClaudeEventPayload ClaudeEventPayload::fromJson(const Json &j)
{
    return {
        codable::required<std::string>(j, "label"),
        codable::optional<std::string>(j, "toolName"),
        codable::optional<std::string>(j, "path"),
        codable::optional<std::string>(j, "command"),
        codable::optional<std::string>(j, "taskID"),
        codable::optional<ClaudeTaskStatus>(j, "taskStatus"),
        codable::optional<std::string>(j, "errorMessage"),
        codable::optional<std::int64_t>(j, "durationMs"),
        codable::optional<std::int64_t>(j, "tokens"),
        codable::optional<std::string>(j, "trigger"),
        codable::optional<Uuid>(j, "clipID"),
        codable::optional<std::int64_t>(j, "outputTokens"),
        codable::optional<std::int64_t>(j, "cacheReadTokens"),
        codable::optional<std::int64_t>(j, "cacheCreationTokens"),
        codable::optional<double>(j, "costUSD"),
    };
}

Json ClaudeEvent::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "sessionID", sessionID);
    codable::putOptional(j, "promptID", promptID);
    codable::put(j, "sequence", sequence);
    codable::put(j, "occurredAt", occurredAt);
    codable::put(j, "kind", kind);
    codable::put(j, "payload", payload);
    codable::put(j, "origin", origin);
    codable::putOptional(j, "agentID", agentID);
    codable::putOptional(j, "agentType", agentType);
    codable::put(j, "dedupeKey", dedupeKey);
    return j;
}

ClaudeEvent ClaudeEvent::fromJson(const Json &j)
{
    return {
        codable::required<Uuid>(j, "id"),
        codable::required<ClaudeSessionID>(j, "sessionID"),
        codable::optional<std::string>(j, "promptID"),
        codable::required<std::int64_t>(j, "sequence"),
        codable::required<Date>(j, "occurredAt"),
        codable::required<ClaudeEventKind>(j, "kind"),
        codable::required<ClaudeEventPayload>(j, "payload"),
        codable::required<ClaudeEventOrigin>(j, "origin"),
        codable::optional<std::string>(j, "agentID"),
        codable::optional<std::string>(j, "agentType"),
        codable::required<std::string>(j, "dedupeKey"),
    };
}

Date ClaudeEventGroup::occurredAt() const
{
    return events.empty() ? Date::min() : events.front().occurredAt;
}

} // namespace morvane
