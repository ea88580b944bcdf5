#include "core/shared/Date.hpp"
#include "core/shared/DateRange.hpp"

#include <cmath>

namespace morvane {
namespace {

// Clock::duration is nanoseconds in int64: about ±292 years around 1970.
constexpr double maxSeconds1970 = 9.2e9;

// The seconds of a count of clock ticks as the double nearest to them: whole seconds and the
// fraction converted apart, so 1,700,000,000.25 s stays exactly that. Turning the whole tick
// count into a double first would round it to 256 ns and give 1700000000.2499998.
// The whole seconds are moved by `offset` as integers, so that no date a Date holds overflows
// on the way to another epoch.
double exactSeconds(Clock::duration ticks, std::chrono::seconds offset = std::chrono::seconds(0))
{
    const auto whole = std::chrono::floor<std::chrono::seconds>(ticks);
    const auto fraction = ticks - whole;
    return static_cast<double>((whole - offset).count()) +
           std::chrono::duration<double>(fraction).count();
}

} // namespace

std::optional<Date> dateFromWholeSeconds1970(std::chrono::seconds whole,
                                             std::chrono::nanoseconds fraction)
{
    namespace ch = std::chrono;
    // The whole seconds whose every fraction fits; the fraction is checked to be one.
    constexpr auto lowest = ch::ceil<ch::seconds>(Date::min().time_since_epoch());
    constexpr auto highest = ch::floor<ch::seconds>(Date::max().time_since_epoch()) - ch::seconds(1);
    if (whole < lowest || whole > highest || fraction < ch::nanoseconds(0) ||
        fraction >= ch::seconds(1)) {
        return std::nullopt;
    }
    return Date(ch::duration_cast<Clock::duration>(whole) +
                ch::duration_cast<Clock::duration>(fraction));
}

double secondsSince1970(Date date)
{
    return exactSeconds(date.time_since_epoch());
}

std::optional<Date> dateFromSeconds1970(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxSeconds1970) {
        return std::nullopt;
    }
    return Date(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

double secondsSinceReferenceDate(Date date)
{
    return exactSeconds(date.time_since_epoch(), referenceDateOffset);
}

std::optional<Date> dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    return dateFromSeconds1970(seconds + static_cast<double>(referenceDateOffset.count()));
}

} // namespace morvane
