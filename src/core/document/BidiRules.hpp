#pragma once

// The base direction of a text, found by counting its strongly left-to-right and strongly
// right-to-left letters. Text inside directional isolates does not vote, which is how
// code and identifiers are kept out of the count.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/TextDirection.hpp"

namespace morvane::BidiRules {

struct StrongBalance {
    std::size_t leftToRight = 0;
    std::size_t rightToLeft = 0;

    // The side with more letters; absent on a tie, which each caller settles its own way.
    std::optional<TextDirection> direction() const;

    bool operator==(const StrongBalance &) const = default;
};

StrongBalance strongBalance(std::string_view text);

struct DisplayText {
    std::string text;
    TextDirection direction = TextDirection::leftToRight;

    bool operator==(const DisplayText &) const = default;
};

// A label ready to show: every line that reads right-to-left (or has no letters in a
// right-to-left label) is isolated as right-to-left, and the label's own direction.
DisplayText display(std::string_view label);

} // namespace morvane::BidiRules
