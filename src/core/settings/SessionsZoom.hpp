#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace morvane::SessionsZoom {

// The zoom steps of the coding-sessions workspace; the zoom commands move between them.
inline constexpr std::array<double, 7> steps{0.85, 0.9, 1.0, 1.1, 1.25, 1.4, 1.6};

// Index of the step nearest to `zoom`; the lower step on a tie, an end step beyond
// either end. A value that is not a number gives the first step.
inline std::size_t nearestStep(double zoom)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (std::abs(steps[i] - zoom) < std::abs(steps[best] - zoom)) {
            best = i;
        }
    }
    return best;
}

} // namespace morvane::SessionsZoom
