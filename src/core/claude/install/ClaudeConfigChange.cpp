/*
 * Stores a status line origin as JSON and restores it, with the case name saying which it is and a
 * value only for `wrapped`.
 */
#include "core/claude/install/ClaudeConfigChange.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

Json ClaudeStatusLineOrigin::toJson() const
{
    switch (m_case) {
    case Case::wrapped:
        return codable::encodeCase("wrapped", Json{{"command", m_command}});
    case Case::absent:
        return codable::encodeCase("absent");
    case Case::unknown:
        return codable::encodeCase("unknown");
    }
    return {};
}

ClaudeStatusLineOrigin ClaudeStatusLineOrigin::fromJson(const Json &json)
{
    // These names must match the ones toJson() writes, or a stored origin could not be read back.
    const auto decoded = codable::decodeCase(json, {"wrapped", "absent", "unknown"});
    if (decoded.name == "wrapped") {
        return wrapped(codable::required<std::string>(decoded.values, "command"));
    }
    return decoded.name == "absent" ? absent() : unknown();
}

} // namespace morvane
