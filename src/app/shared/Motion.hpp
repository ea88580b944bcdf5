#pragma once

// How a shared control moves from one value to the next: an ease-out over a fixed time, or
// a spring given by its response (the period of the undamped motion, in seconds) and its
// damping fraction (1 settles without overshoot; below 1 overshoots and rings).

#include <optional>

namespace morvane {

struct Motion {
    enum class Kind {
        immediate,
        easeOut,
        spring,
    };
    Kind kind = Kind::immediate;
    double duration = 0;        // easeOut
    double response = 0;        // spring
    double dampingFraction = 1; // spring

    static constexpr Motion immediate() { return {}; }
    static constexpr Motion easeOut(double seconds) { return {Kind::easeOut, seconds, 0, 1}; }
    static constexpr Motion spring(double response, double dampingFraction)
    {
        return {Kind::spring, 0, response, dampingFraction};
    }

    // The share of the way from the start value to the end value after `seconds` (0 at the
    // start, 1 once settled; a spring under critical damping passes 1 on its way).
    double progress(double seconds) const;
    // How long the motion runs: its duration, or the time after which a spring stays
    // within 0.001 of its end.
    double settlingTime() const;

    bool operator==(const Motion &) const = default;
};

} // namespace morvane
