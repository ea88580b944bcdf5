#pragma once

#include <string_view>

namespace morvane::search {

// Whether `needle` occurs in `haystack`, byte for byte. The search walks every clip's
// search text on each keystroke, so this compares the needle's first and last bytes
// sixteen positions at a time and checks the middle only where both agree.
bool containsBytes(std::string_view haystack, std::string_view needle);

} // namespace morvane::search
