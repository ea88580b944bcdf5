/*
 * Maps a drag offset to the knob's width and position, and a release to the value it commits.
 * Width and position share one compression figure, which keeps the knob's outer edge still past
 * the right end.
 */
#include "app/shared/GlassSwitchGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace morvane::GlassSwitchGeometry {

double compression(std::optional<double> dragOffset)
{
    double overshoot = 0;
    if (dragOffset) {
        if (*dragOffset < 0) {
            overshoot = *dragOffset;
        } else if (*dragOffset > travel) {
            overshoot = *dragOffset - travel;
        }
    }
    const double x = std::abs(overshoot);
    // Grows ever more slowly with the overshoot: 10 past an end gives 88 / 21.5, about 4.1. The
    // cap below is 6.12.
    const double rubber = x * travel * 0.55 / (x * 0.55 + travel);
    return std::min(rubber, knobDiameter * 0.34);
}

double knobWidth(bool isPressed, std::optional<double> dragOffset)
{
    const double base = isPressed ? knobDiameter + 4 : knobDiameter;
    return std::max(base - compression(dragOffset), knobDiameter * 0.6);
}

double knobOffset(bool isOn, std::optional<double> dragOffset)
{
    if (!dragOffset) {
        return isOn ? travel : 0;
    }
    // Past the left end the offset stays 0, so narrowing alone keeps the left edge in place.
    const double offset = std::clamp(*dragOffset, 0.0, travel);
    // Past the right end the knob keeps its right edge: it narrows and moves right as much.
    return *dragOffset > travel ? offset + compression(dragOffset) : offset;
}

Release release(bool isOn, double translation, double predictedEndTranslation)
{
    const double moved = std::abs(translation);
    // A movement of up to 2 is a click and flips the value, whatever end was predicted.
    if (moved <= 2) {
        return {!isOn, false};
    }
    // From on, a predicted -9 lands at 7, short of the midpoint 8, and commits off; exactly 8 is
    // off too.
    const double projected = (isOn ? travel : 0) + predictedEndTranslation;
    return {projected > travel * 0.5, moved > 4};
}

Motion commitMotion(bool reduceMotion, bool thrown)
{
    return reduceMotion ? Motion::easeOut(0.15) : Motion::spring(0.32, thrown ? 0.72 : 1.0);
}

Motion trackMotion(bool reduceMotion)
{
    return reduceMotion ? Motion::easeOut(0.15) : Motion::spring(0.3, 1.0);
}

Motion hoverMotion()
{
    return Motion::easeOut(0.12);
}

} // namespace morvane::GlassSwitchGeometry
