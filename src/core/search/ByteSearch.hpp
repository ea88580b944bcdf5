#pragma once

#include <cstddef>
#include <string_view>

namespace morvane::search {

// Where `needle` first occurs in `haystack` at or after `from`, byte for byte; npos when
// nowhere. The search walks every clip's search text on each keystroke, and the
// sensitive-content check a whole copied text, so this compares the needle's first,
// second and last bytes sixteen positions at a time and checks the rest only where all
// three agree.
std::size_t findBytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Whether `needle` occurs in `haystack`, byte for byte.
inline bool containsBytes(std::string_view haystack, std::string_view needle)
{
    return findBytes(haystack, needle) != std::string_view::npos;
}

} // namespace morvane::search
