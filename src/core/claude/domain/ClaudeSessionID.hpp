#pragma once

#include <functional>
#include <string>

#include "core/codable/JsonFwd.hpp"

namespace morvane {

// A session identifier exactly as Claude Code gives it; any text is accepted.
struct ClaudeSessionID {
    std::string rawValue;

    bool operator==(const ClaudeSessionID &) const = default;
    auto operator<=>(const ClaudeSessionID &) const = default;

    // A bare JSON string.
    Json toJson() const;
    static ClaudeSessionID fromJson(const Json &json);
};

} // namespace morvane

template <> struct std::hash<morvane::ClaudeSessionID> {
    std::size_t operator()(const morvane::ClaudeSessionID &id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue);
    }
};
