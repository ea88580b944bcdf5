#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// How much of each session event's text may be kept and sent on to generation. Encoded as
// its raw text; building it from text is an exact, case-sensitive match.
enum class ClaudePrivacyMode {
    metadataOnly,
    structured,
    exactContext,
};

template <> struct RawEnumTraits<ClaudePrivacyMode> {
    static constexpr std::array cases{
        std::pair{ClaudePrivacyMode::metadataOnly, std::string_view("metadataOnly")},
        std::pair{ClaudePrivacyMode::structured, std::string_view("structured")},
        std::pair{ClaudePrivacyMode::exactContext, std::string_view("exactContext")},
    };
};

} // namespace morvane
