/*
 * Stores a confidence as its bare integer and, on reading, accepts only the integers that name
 * one.
 */
#include "core/claude/domain/ClaudeConfidence.hpp"

#include <string>

#include "core/codable/Codable.hpp"

namespace morvane::codable {

Json Coder<ClaudeConfidence>::encode(ClaudeConfidence v)
{
    return rawValue(v);
}

ClaudeConfidence Coder<ClaudeConfidence>::decode(const Json &j)
{
    const auto raw = Coder<std::int64_t>::decode(j);
    const auto confidence = claudeConfidenceFromRawValue(raw);
    // Raw values 0 to 2 pass; a 3 yields no confidence and throws instead of becoming an enum
    // value without a name.
    if (!confidence) {
        throw DecodingError("Cannot initialize ClaudeConfidence from invalid Int value " +
                            std::to_string(raw));
    }
    return *confidence;
}

} // namespace morvane::codable
