#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// What one line of a context narrative speaks about.
enum class ClaudeNarrativeKind {
    groundedIn, // the instructions and rules shaping the session
    hasRead,    // what the session opened, and how deeply
    hasNotSeen, // named parts of the project that never entered the context
    lost,       // what a compaction removed
};

template <> struct RawEnumTraits<ClaudeNarrativeKind> {
    static constexpr std::array cases{
        std::pair{ClaudeNarrativeKind::groundedIn, std::string_view("groundedIn")},
        std::pair{ClaudeNarrativeKind::hasRead, std::string_view("hasRead")},
        std::pair{ClaudeNarrativeKind::hasNotSeen, std::string_view("hasNotSeen")},
        std::pair{ClaudeNarrativeKind::lost, std::string_view("lost")},
    };
};

struct ClaudeNarrativeLine {
    ClaudeNarrativeKind kind{};
    std::string text;

    bool operator==(const ClaudeNarrativeLine &) const = default;

    // "kind|text": equal lines share it, so a list keyed by it shows each line once.
    std::string id() const;

    Json toJson() const;
    static ClaudeNarrativeLine fromJson(const Json &json);
};

// A model-written account of what one session is working from; kept in memory only.
struct ClaudeContextNarrative {
    Uuid id = Uuid::generate();
    ClaudeSessionID sessionID;
    std::vector<ClaudeNarrativeLine> lines;
    Date generatedAt;
    std::int64_t basedOnTokens = 0;
    std::int64_t contextWindowSize = 0;
    std::string manifestHash;

    bool operator==(const ClaudeContextNarrative &) const = default;

    // "generatedAt" is written as whole nanoseconds since 2001-01-01 00:00:00 UTC, so a
    // round trip gives back the very same date; seconds as a double would drop the last
    // digits of the clock.
    Json toJson() const;
    static ClaudeContextNarrative fromJson(const Json &json);
};

} // namespace morvane
