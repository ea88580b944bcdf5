#pragma once

// Character-level questions over ICU that the text walkers ask: where each
// user-perceived character ends, and the Unicode class of a scalar.

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvane::text {

// One flag per byte offset 0…size: true where a user-perceived character (extended
// grapheme cluster) begins or the text ends. Offset 0 and offset size are always true.
std::vector<bool> graphemeBoundaryFlags(std::string_view text);

// General category L (any Unicode letter).
bool isLetter(char32_t scalar);
// Carries a Unicode numeric type (decimal digits, other digits, fractions, numerals).
bool isNumber(char32_t scalar);
// Carries the Unicode Uppercase property.
bool isUppercase(char32_t scalar);

} // namespace morvane::text
