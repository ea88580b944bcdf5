#pragma once

// The measures and rules of the glass switch: where the knob sits and how wide it is while
// resting, pressed or dragged (squeezed like rubber past either end), which value a release
// commits, and how each change moves.

#include <optional>

#include "app/shared/Motion.hpp"

namespace morvane::GlassSwitchGeometry {

inline constexpr double trackWidth = 38;
inline constexpr double trackHeight = 22;
inline constexpr double inset = 2;
inline constexpr double knobDiameter = trackHeight - 2 * inset; // 18
inline constexpr double travel = trackWidth - trackHeight;      // 16

// How far the knob is squeezed while dragged to `dragOffset`: grows with the overshoot past
// an end, never beyond 0.34 of the knob's diameter.
double compression(std::optional<double> dragOffset);
double knobWidth(bool isPressed, std::optional<double> dragOffset);
double knobOffset(bool isOn, std::optional<double> dragOffset);

// What a release decides, given the horizontal translation from the press point and the
// predicted end of a throw.
struct Release {
    bool target;
    bool thrown;
};
Release release(bool isOn, double translation, double predictedEndTranslation);

// A change of the value: knob travel and the commit.
Motion commitMotion(bool reduceMotion, bool thrown);
// The track's fill and outline following the value.
Motion trackMotion(bool reduceMotion);
// The hover scale and the pressed widening.
Motion hoverMotion();

} // namespace morvane::GlassSwitchGeometry
