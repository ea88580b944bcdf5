#pragma once

#include <chrono>
#include <optional>

namespace morvane {

using Clock = std::chrono::system_clock;
using Date = Clock::time_point;

// 2001-01-01T00:00:00Z, the reference of encoded dates.
inline constexpr std::chrono::seconds referenceDateOffset{978307200};

// Seconds since 2001-01-01T00:00:00Z.
double secondsSinceReferenceDate(Date date);
// The date that many seconds after 2001-01-01T00:00:00Z; absent for a value that is
// not finite or lies outside the representable range.
std::optional<Date> dateFromReferenceSeconds(double seconds);

// Seconds since 1970-01-01T00:00:00Z.
double secondsSince1970(Date date);
std::optional<Date> dateFromSeconds1970(double seconds);

// A date from a count of seconds, for constants and tests.
inline Date dateFromReferenceSecondsUnchecked(double seconds)
{
    return Date(std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds) + referenceDateOffset));
}

// The duration in seconds as a double.
inline double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

inline Clock::duration secondsDuration(double s)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

} // namespace morvane
