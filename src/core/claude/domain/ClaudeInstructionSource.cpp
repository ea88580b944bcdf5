/*
 * Turns the record of one loaded instruction file into a JSON object and back, using the same
 * eight keys in both directions.
 */
#include "core/claude/domain/ClaudeInstructionSource.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

Json ClaudeInstructionSource::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "sessionID", sessionID);
    codable::put(j, "path", path);
    codable::put(j, "kind", kind);
    codable::put(j, "loadReason", loadReason);
    codable::put(j, "loadedAt", loadedAt);
    codable::put(j, "byteCount", byteCount);
    codable::put(j, "contentHash", contentHash);
    return j;
}

ClaudeInstructionSource ClaudeInstructionSource::fromJson(const Json &j)
{
    // The braces fill the struct by position, so these entries must follow the member order in the
    // header. Two swapped string entries, such as path and loadReason, would still compile.
    return {
        codable::required<Uuid>(j, "id"),
        codable::required<ClaudeSessionID>(j, "sessionID"),
        codable::required<std::string>(j, "path"),
        codable::required<ClaudeInstructionKind>(j, "kind"),
        codable::required<std::string>(j, "loadReason"),
        codable::required<Date>(j, "loadedAt"),
        codable::required<std::int64_t>(j, "byteCount"),
        codable::required<std::string>(j, "contentHash"),
    };
}

} // namespace morvane
