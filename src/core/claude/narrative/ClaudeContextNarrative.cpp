/*
 * Converts a context narrative and its lines to JSON and back, with the same keys in both
 * directions. The creation date travels as a whole number of nanoseconds counted from a reference
 * date, so writing subtracts the reference offset and reading adds it again. Reading checks the
 * range before that addition.
 */
#include "core/claude/narrative/ClaudeContextNarrative.hpp"

#include <chrono>

#include "core/codable/Codable.hpp"

namespace morvane {

// Derived from kind and text alone, so two lines that agree in both share one id.
std::string ClaudeNarrativeLine::id() const
{
    return std::string(rawValue(kind)) + "|" + text;
}

Json ClaudeNarrativeLine::toJson() const
{
    Json json = Json::object();
    codable::put(json, "kind", kind);
    codable::put(json, "text", text);
    return json;
}

ClaudeNarrativeLine ClaudeNarrativeLine::fromJson(const Json &json)
{
    // Braced initialisers are evaluated in order, so the kind is read before the text.
    return {codable::required<ClaudeNarrativeKind>(json, "kind"),
            codable::required<std::string>(json, "text")};
}

Json ClaudeContextNarrative::toJson() const
{
    // Moves the origin from the clock's epoch to the reference date; a date before the reference
    // gives a negative count.
    const auto sinceReference = std::chrono::duration_cast<std::chrono::nanoseconds>(
        generatedAt.time_since_epoch() - referenceDateOffset);
    Json json = Json::object();
    codable::put(json, "id", id);
    codable::put(json, "sessionID", sessionID);
    codable::put(json, "lines", lines);
    codable::put(json, "generatedAt", static_cast<std::int64_t>(sinceReference.count()));
    codable::put(json, "basedOnTokens", basedOnTokens);
    codable::put(json, "contextWindowSize", contextWindowSize);
    codable::put(json, "manifestHash", manifestHash);
    return json;
}

ClaudeContextNarrative ClaudeContextNarrative::fromJson(const Json &json)
{
    ClaudeContextNarrative narrative;
    narrative.id = codable::required<Uuid>(json, "id");
    narrative.sessionID = codable::required<ClaudeSessionID>(json, "sessionID");
    narrative.lines = codable::required<std::vector<ClaudeNarrativeLine>>(json, "lines");
    const auto nanoseconds = codable::required<std::int64_t>(json, "generatedAt");
    // The limits are tested by moving the offset to the other side, because adding first could
    // overflow, which is undefined for signed counts. Zero passes both tests and means the
    // reference date itself.
    const auto sinceReference = std::chrono::nanoseconds(nanoseconds);
    // Beyond the clock's range (about 262 years from 2001 either way) the date is refused.
    if ((nanoseconds > 0 && sinceReference > Clock::duration::max() - referenceDateOffset) ||
        (nanoseconds < 0 && sinceReference < Clock::duration::min() + referenceDateOffset)) {
        throw DecodingError("Date " + std::to_string(nanoseconds) + " is out of range.");
    }
    // The cast is needed because the clock's tick may be coarser than a nanosecond; any finer part
    // is then dropped.
    narrative.generatedAt =
        Date(std::chrono::duration_cast<Clock::duration>(sinceReference) + referenceDateOffset);
    narrative.basedOnTokens = codable::required<std::int64_t>(json, "basedOnTokens");
    narrative.contextWindowSize = codable::required<std::int64_t>(json, "contextWindowSize");
    narrative.manifestHash = codable::required<std::string>(json, "manifestHash");
    return narrative;
}

} // namespace morvane
