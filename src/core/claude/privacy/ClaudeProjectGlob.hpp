#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/codable/JsonFwd.hpp"

namespace morvane {

// A project path or glob pattern of the user's, held in normal form.
struct ClaudeProjectGlob {
    std::string pattern;

    // The form patterns and project paths are compared in: spaces and tabs trimmed at both
    // ends (line breaks stay), trailing "/" removed while more than one character remains,
    // then lower-cased (full Unicode, root locale).
    static std::string normalForm(std::string_view text);

    Json toJson() const;
    static ClaudeProjectGlob fromJson(const Json &json);

    bool operator==(const ClaudeProjectGlob &) const = default;
};

} // namespace morvane

template <> struct std::hash<morvane::ClaudeProjectGlob> {
    std::size_t operator()(const morvane::ClaudeProjectGlob &glob) const noexcept
    {
        return std::hash<std::string>{}(glob.pattern);
    }
};
