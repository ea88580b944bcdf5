#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// How pressing a compaction of a session's context is; ordered by case (none lowest).
enum class CompactUrgency {
    none,
    suggested,
    advised,
    imminent,
};

template <> struct RawEnumTraits<CompactUrgency> {
    static constexpr std::array cases{
        std::pair{CompactUrgency::none, std::string_view("none")},
        std::pair{CompactUrgency::suggested, std::string_view("suggested")},
        std::pair{CompactUrgency::advised, std::string_view("advised")},
        std::pair{CompactUrgency::imminent, std::string_view("imminent")},
    };
};

} // namespace morvane
