#pragma once

#include <functional>
#include <string>

#include "core/codable/Codable.hpp"

namespace morvane {

// A session identifier exactly as Claude Code gives it; any text is accepted.
struct ClaudeSessionID {
    std::string rawValue;

    bool operator==(const ClaudeSessionID &) const = default;
    auto operator<=>(const ClaudeSessionID &) const = default;

    // A bare JSON string.
    Json toJson() const { return rawValue; }
    static ClaudeSessionID fromJson(const Json &json)
    {
        return {codable::decode<std::string>(json)};
    }
};

} // namespace morvane

template <> struct std::hash<morvane::ClaudeSessionID> {
    std::size_t operator()(const morvane::ClaudeSessionID &id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue);
    }
};
