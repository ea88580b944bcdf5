#pragma once

// The shared text that tells how long ago something happened: "just now" under 45 seconds
// (and for a time in the future), else the locale's abbreviated relative text in the
// largest whole unit ("3 min. ago", "2 days ago"), numeric style.

#include <chrono>
#include <string>
#include <string_view>

namespace morvane::RelativeTime {

using Clock = std::chrono::system_clock;

// In the process's default locale, through one formatter shared by every caller.
std::string string(Clock::time_point date, Clock::time_point now);
// In the given locale ("en", "de"); builds a formatter for the call.
std::string string(Clock::time_point date, Clock::time_point now, std::string_view locale);

} // namespace morvane::RelativeTime
