/*
 * Turns multipliers into fixed steps and steps into percent text, with the 1.0 step as fallback
 * for input that cannot be placed.
 */
#include "core/settings/TextScale.hpp"

#include <cmath>

namespace morvane {

TextScale TextScale::standard()
{
    static const TextScale value = [] {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == 1.0) {
                return TextScale{static_cast<int>(i)};
            }
        }
        return TextScale{0};
    }();
    return value;
}

TextScale TextScale::nearest(double multiplier)
{
    // Without this guard NaN, infinity, zero and negatives would end at index 0 (0.75), because no
    // later step is strictly nearer.
    if (!std::isfinite(multiplier) || multiplier <= 0) {
        return standard();
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (std::abs(steps[i] - multiplier) < std::abs(steps[best] - multiplier)) {
            best = i;
        }
    }
    return TextScale{static_cast<int>(best)};
}

std::string TextScale::percentLabel() const
{
    // 1.15 × 100 is 114.99999999999999: round, never truncate.
    return std::to_string(static_cast<long long>(std::round(multiplier() * 100))) + "%";
}

} // namespace morvane
