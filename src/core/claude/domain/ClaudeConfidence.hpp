#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/codable/JsonFwd.hpp"

namespace morvane {

// How sure the program is of a piece of knowledge; ordered by raw value.
enum class ClaudeConfidence : std::int64_t {
    inferred = 0,
    observed = 1,
    exact = 2,
};

inline constexpr std::array allClaudeConfidences{
    ClaudeConfidence::inferred, ClaudeConfidence::observed, ClaudeConfidence::exact};

constexpr std::int64_t rawValue(ClaudeConfidence confidence)
{
    return static_cast<std::int64_t>(confidence);
}

// The confidence whose raw value is `raw`; absent for any other integer.
constexpr std::optional<ClaudeConfidence> claudeConfidenceFromRawValue(std::int64_t raw)
{
    for (const auto confidence : allClaudeConfidences) {
        if (rawValue(confidence) == raw) {
            return confidence;
        }
    }
    return std::nullopt;
}

namespace codable {

// A bare JSON integer, its raw value.
template <> struct Coder<ClaudeConfidence> {
    static Json encode(ClaudeConfidence v);
    static ClaudeConfidence decode(const Json &j);
};

} // namespace codable
} // namespace morvane
