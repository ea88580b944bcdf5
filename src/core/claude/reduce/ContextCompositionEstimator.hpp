#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"

// A rough breakdown, for display, of what a session's context holds: characters counted
// from the session's events and instruction loads, turned into tokens at a fixed rate and
// scaled down to the total the status line last reported.
namespace morvane::ContextCompositionEstimator {

// Declaration order is also the tie-break order of slices.
enum class Category {
    conversation,
    toolResults,
    instructions,
    skillsAndMemory,
    systemAndTools,
};

struct Slice {
    Category category{};
    std::int64_t estimatedTokens = 0; // at least 1
    double fractionOfObserved = 0.0;

    bool operator==(const Slice &) const = default;

    Json toJson() const;
    static Slice fromJson(const Json &json);
};

struct Inputs {
    std::int64_t observedTokens = 0;
    std::int64_t conversationCharacters = 0;
    std::int64_t messageCount = 0;
    std::int64_t toolResultCharacters = 0;
    std::int64_t instructionCharacters = 0;    // bytes of the files
    std::int64_t skillAndMemoryCharacters = 0; // bytes of the files
    std::int64_t systemAndToolCharacters = 0;

    bool operator==(const Inputs &) const = default;
};

struct Composition {
    std::vector<Slice> slices; // most tokens first
    std::int64_t observedTokens = 0;

    bool operator==(const Composition &) const = default;
};

// The counts of one state; characters are user-perceived characters.
Inputs inputs(const ClaudeSessionState &state);

// Every message counts at least `charactersPerMessage` characters; a `charactersPerToken`
// below 2 divides by 1. No slices when nothing was observed.
Composition estimate(const Inputs &inputs, std::int64_t charactersPerToken,
                     std::int64_t charactersPerMessage);

} // namespace morvane::ContextCompositionEstimator

namespace morvane {

template <> struct RawEnumTraits<ContextCompositionEstimator::Category> {
    using C = ContextCompositionEstimator::Category;
    static constexpr std::array cases{
        std::pair{C::conversation, std::string_view("conversation")},
        std::pair{C::toolResults, std::string_view("toolResults")},
        std::pair{C::instructions, std::string_view("instructions")},
        std::pair{C::skillsAndMemory, std::string_view("skillsAndMemory")},
        std::pair{C::systemAndTools, std::string_view("systemAndTools")},
    };
};

} // namespace morvane
