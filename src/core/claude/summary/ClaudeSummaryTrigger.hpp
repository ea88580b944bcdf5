/*
 * Lists the changes that can call for a new summary and pairs each with its text form, which
 * matches the enumerator's name.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// The change that caused a summary request.
enum class ClaudeSummaryTrigger {
    turnEnded,
    compacted,
    sessionEnded,
    taskCompleted,
    blockerAppeared,
    goalChanged,
};

// An enumerator added above needs its pair here too, because this table is what ties the values to
// their text.
template <> struct RawEnumTraits<ClaudeSummaryTrigger> {
    using T = ClaudeSummaryTrigger;
    static constexpr std::array cases{
        std::pair{T::turnEnded, std::string_view("turnEnded")},
        std::pair{T::compacted, std::string_view("compacted")},
        std::pair{T::sessionEnded, std::string_view("sessionEnded")},
        std::pair{T::taskCompleted, std::string_view("taskCompleted")},
        std::pair{T::blockerAppeared, std::string_view("blockerAppeared")},
        std::pair{T::goalChanged, std::string_view("goalChanged")},
    };
};

} // namespace morvane
