#pragma once

// Character-level questions over ICU for walkers of whole texts: where every
// user-perceived character begins, and the case of a scalar. The other properties of a
// scalar are in CharacterProperties.hpp.

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvane::text {

// One flag per byte offset 0…size: true where a user-perceived character (extended
// grapheme cluster) begins or the text ends. Offset 0 and offset size are always true.
std::vector<bool> graphemeBoundaryFlags(std::string_view text);

// Carries the Unicode Uppercase property.
bool isUppercase(char32_t scalar);

} // namespace morvane::text
