#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// The labelled parts of a coding assistant's report.
enum class SectionKind {
    fixed,
    notFixed,
    evidence,
    result,
    nextSteps,
    blocked,
    verification,
};

template <> struct RawEnumTraits<SectionKind> {
    static constexpr std::array cases{
        std::pair{SectionKind::fixed, std::string_view("fixed")},
        std::pair{SectionKind::notFixed, std::string_view("notFixed")},
        std::pair{SectionKind::evidence, std::string_view("evidence")},
        std::pair{SectionKind::result, std::string_view("result")},
        std::pair{SectionKind::nextSteps, std::string_view("nextSteps")},
        std::pair{SectionKind::blocked, std::string_view("blocked")},
        std::pair{SectionKind::verification, std::string_view("verification")},
    };
};

// The section a label (a heading's text, a paragraph's opening bold run) announces:
// the first label prefix that the lower-cased label starts with and that is not
// followed by a letter or a number.
std::optional<SectionKind> detectSectionKind(std::string_view label);

} // namespace morvane
