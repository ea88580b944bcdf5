#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/reduce/CompactUrgency.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// What a compaction command keeps of a filling context.
enum class CompactStrategy {
    continueThread, // mid-implementation: the active task, its files, the current failure
    keepDecisions,  // a long design session: the decisions and their reasoning
    narrowToArea,   // pivoting into one subsystem: that area only
    clearInstead,   // nothing worth carrying: rename the session, then clear it
};

template <> struct RawEnumTraits<CompactStrategy> {
    static constexpr std::array cases{
        std::pair{CompactStrategy::continueThread, std::string_view("continueThread")},
        std::pair{CompactStrategy::keepDecisions, std::string_view("keepDecisions")},
        std::pair{CompactStrategy::narrowToArea, std::string_view("narrowToArea")},
        std::pair{CompactStrategy::clearInstead, std::string_view("clearInstead")},
    };
};

// One offered command, ready to paste into Claude Code.
struct CompactOption {
    CompactStrategy strategy{};
    std::string text;                   // trimmed
    std::vector<std::string> preserves; // short labels of what survives; trimmed, none empty

    bool operator==(const CompactOption &) const = default;

    // An advice holds at most one option per strategy, so the strategy identifies it.
    CompactStrategy id() const { return strategy; }

    Json toJson() const;
    static CompactOption fromJson(const Json &json);
};

// The advice kept in memory for one session: the accepted options in the model's order,
// or the single fallback option after a failed run, with what it was based on.
struct CompactAdvice {
    ClaudeSessionID sessionID;
    std::vector<CompactOption> options;
    CompactUrgency urgency{};
    Date generatedAt; // when the run was asked for, not when the answer came
    std::int64_t basedOnTokens = 0;
    std::int64_t contextWindowSize = 0;
    std::string manifestHash;

    bool operator==(const CompactAdvice &) const = default;
};

} // namespace morvane
