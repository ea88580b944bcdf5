#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace morvane {

// The user's text size: one of eight fixed steps, each a multiplier of the reading sizes.
// Stored in the settings as the step's multiplier.
struct TextScale {
    static constexpr std::array<double, 8> steps{0.75, 0.85, 1.0, 1.15, 1.3, 1.5, 1.75, 2.0};

    // Position in `steps`; callers that build a scale from an index keep it within 0...7.
    int index = 2;

    // The step whose multiplier is exactly 1.0.
    static TextScale standard();
    // The step nearest to `multiplier`; the lower step on a tie; `standard()` for a value
    // that is not a positive finite number.
    static TextScale nearest(double multiplier);

    double multiplier() const { return steps[static_cast<std::size_t>(index)]; }
    // "115%": the multiplier in percent, rounded half away from zero.
    std::string percentLabel() const;

    bool operator==(const TextScale &) const = default;
};

} // namespace morvane
