/*
 * Writes one option to JSON and reads it back under the same three keys, so both functions must
 * change together.
 */
#include "core/claude/compact/CompactAdvice.hpp"

#include "core/codable/Codable.hpp"

namespace morvane {

Json CompactOption::toJson() const
{
    Json json = Json::object();
    codable::put(json, "strategy", strategy);
    codable::put(json, "text", text);
    codable::put(json, "preserves", preserves);
    return json;
}

CompactOption CompactOption::fromJson(const Json &json)
{
    // The braces fill the members in declaration order, so these values must follow the order in
    // CompactOption.
    return {codable::required<CompactStrategy>(json, "strategy"),
            codable::required<std::string>(json, "text"),
            codable::required<std::vector<std::string>>(json, "preserves")};
}

} // namespace morvane
