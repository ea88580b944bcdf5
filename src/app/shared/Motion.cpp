/*
 * Evaluates a motion at a given time without keeping state between calls. progress reads a shared
 * Bézier curve for an ease-out and solves the damped spring in closed form, with one formula for
 * each damping range. settlingTime marks when the motion ends, and progress asks it for springs,
 * so both agree on the moment from which the value is exactly 1.
 */
#include "app/shared/Motion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QEasingCurve>
#include <QPointF>

namespace morvane {
namespace {

constexpr double settledWithin = 0.001;

// The standard ease-out timing curve: a cubic Bézier through (0, 0), (0.58, 1) and (1, 1).
const QEasingCurve &easeOutCurve()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// How far from its end a spring may still be after `t` seconds, at most: the envelope of
// its decaying motion.
double springEnvelope(double omega, double zeta, double t)
{
    if (zeta >= 1) {
        const double r = omega * (zeta - std::sqrt(zeta * zeta - 1)); // the slower root
        return std::exp(-r * t) * (1 + omega * t);
    }
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    // The cosine and sine share a frequency, so their sum stays within the hypotenuse of their
    // weights: damping 0.6 gives weights 1 and 0.75, hence 1.25.
    return std::exp(-zeta * omega * t) * std::hypot(1.0, zeta * omega / damped);
}

} // namespace

double Motion::progress(double seconds) const
{
    switch (kind) {
    case Kind::immediate:
        return 1;
    case Kind::easeOut:
        if (duration <= 0 || seconds >= duration) {
            return 1;
        }
        // A time before the start counts as the start.
        return easeOutCurve().valueForProgress(std::max(0.0, seconds / duration));
    case Kind::spring:
        break;
    }
    if (response <= 0 || seconds >= settlingTime()) {
        return 1;
    }
    const double t = std::max(0.0, seconds);
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::max(0.0, dampingFraction);
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) *
                       (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    // Critical damping needs its own formula: damped above and slow - fast below would both be
    // zero here and divide by it.
    if (zeta == 1) {
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    const double root = std::sqrt(zeta * zeta - 1);
    // Both rates are negative. The one named fast is nearer zero, so its term fades last and
    // governs the approach to the end.
    const double fast = -omega * (zeta - root);
    const double slow = -omega * (zeta + root);
    return 1 - (slow * std::exp(fast * t) - fast * std::exp(slow * t)) / (slow - fast);
}

double Motion::settlingTime() const
{
    switch (kind) {
    case Kind::immediate:
        return 0;
    case Kind::easeOut:
        return std::max(0.0, duration);
    case Kind::spring:
        break;
    }
    if (response <= 0) {
        return 0;
    }
    const double omega = 2 * std::numbers::pi / response;
    // Without damping the envelope would not shrink, so the search uses at least 0.01.
    const double zeta = std::max(0.01, dampingFraction);
    double t = 0;
    // Walks forward a millisecond at a time. A spring still moving at about 10 seconds is taken as
    // settled there, and progress then jumps to 1.
    while (t < 10 && springEnvelope(omega, zeta, t) > settledWithin) {
        t += 0.001;
    }
    return t;
}

} // namespace morvane
