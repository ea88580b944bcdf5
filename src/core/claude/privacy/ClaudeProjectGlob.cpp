#include "core/claude/privacy/ClaudeProjectGlob.hpp"

#include "core/codable/Codable.hpp"
#include "core/text/Text.hpp"

namespace morvane {

std::string ClaudeProjectGlob::normalForm(std::string_view text)
{
    std::string_view trimmed = text::trimmedBlanks(text);
    // "/" cannot join the character before it into one grapheme, so with a trailing "/"
    // more than one byte means more than one character.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.remove_suffix(1);
    }
    return text::lowercased(trimmed);
}

Json ClaudeProjectGlob::toJson() const
{
    Json json = Json::object();
    codable::put(json, "pattern", pattern);
    return json;
}

ClaudeProjectGlob ClaudeProjectGlob::fromJson(const Json &json)
{
    return ClaudeProjectGlob{codable::required<std::string>(json, "pattern")};
}

} // namespace morvane
