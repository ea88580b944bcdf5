#pragma once

#include <concepts>

#include "core/claude/domain/ClaudeEventOrigin.hpp"
#include "core/codable/Codable.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// A value paired with where and when it was learnt.
template <typename T> struct Sourced {
    T value;
    ClaudeEventOrigin origin;
    Date observedAt;

    bool operator==(const Sourced &) const requires std::equality_comparable<T>
    = default;

    Json toJson() const
    {
        Json j = Json::object();
        codable::put(j, "value", value);
        codable::put(j, "origin", origin);
        codable::put(j, "observedAt", observedAt);
        return j;
    }
    static Sourced fromJson(const Json &j)
    {
        return {codable::required<T>(j, "value"), codable::required<ClaudeEventOrigin>(j, "origin"),
                codable::required<Date>(j, "observedAt")};
    }
};

} // namespace morvane
