/*
 * Writes an origin as a JSON case name, with the hook's event name as the only value carried, and
 * maps the name back to the matching factory.
 */
#include "core/claude/domain/ClaudeEventOrigin.hpp"

#include <array>
#include <string_view>

#include "core/codable/Codable.hpp"

namespace morvane {
namespace {

// Indexed by the number of the Case, so the order must match the enum; swapping two names would
// store one origin as another.
constexpr std::array<std::string_view, 5> caseNames{"hook", "statusLine", "transcript", "liveProbe",
                                                    "derived"};

} // namespace

Json ClaudeEventOrigin::toJson() const
{
    const auto name = caseNames[static_cast<std::size_t>(m_case)];
    if (m_case == Case::hook) {
        Json values = Json::object();
        codable::put(values, "_0", m_hookEventName);
        return codable::encodeCase(name, std::move(values));
    }
    return codable::encodeCase(name);
}

ClaudeEventOrigin ClaudeEventOrigin::fromJson(const Json &json)
{
    const auto decoded = codable::decodeCase(json, caseNames);
    if (decoded.name == "hook") {
        return hook(codable::required<std::string>(decoded.values, "_0"));
    }
    if (decoded.name == "statusLine") {
        return statusLine();
    }
    if (decoded.name == "transcript") {
        return transcript();
    }
    if (decoded.name == "liveProbe") {
        return liveProbe();
    }
    // Left for "derived"; a name added to caseNames without a branch above would end up here as
    // well.
    return derived();
}

} // namespace morvane
