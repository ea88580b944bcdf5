#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// The base writing direction of a document, a block or a label.
enum class TextDirection {
    leftToRight,
    rightToLeft,
};

template <> struct RawEnumTraits<TextDirection> {
    static constexpr std::array cases{
        std::pair{TextDirection::leftToRight, std::string_view("leftToRight")},
        std::pair{TextDirection::rightToLeft, std::string_view("rightToLeft")},
    };
};

} // namespace morvane
