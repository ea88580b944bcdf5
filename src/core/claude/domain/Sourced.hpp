#pragma once

#include <concepts>

#include "core/claude/domain/ClaudeEventOrigin.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// A value paired with where and when it was learnt.
template <typename T> struct Sourced {
    T value;
    ClaudeEventOrigin origin;
    Date observedAt;

    bool operator==(const Sourced &) const requires std::equality_comparable<T>
    = default;

    // Coded in ClaudeSession.cpp, which instantiates them for the values sessions hold.
    Json toJson() const;
    static Sourced fromJson(const Json &j);
};

} // namespace morvane
