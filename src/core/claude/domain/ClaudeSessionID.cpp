/*
 * Moves a session identifier's text to and from JSON, adding no checks of its own.
 */
#include "core/claude/domain/ClaudeSessionID.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

Json ClaudeSessionID::toJson() const
{
    return rawValue;
}

ClaudeSessionID ClaudeSessionID::fromJson(const Json &json)
{
    return {codable::decode<std::string>(json)};
}

} // namespace morvane
