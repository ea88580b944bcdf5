#pragma once

#include <chrono>
#include <optional>

#include "core/shared/Date.hpp"

namespace morvane {

// The date that many whole seconds after 1970-01-01T00:00:00Z plus `fraction` (under a
// second); absent outside the range a date holds (late 1677 to early 2262), so that a date
// read from a file is never wrapped into another one.
std::optional<Date> dateFromWholeSeconds1970(std::chrono::seconds whole,
                                             std::chrono::nanoseconds fraction = {});

} // namespace morvane
