#pragma once

#include <string>
#include <string_view>

namespace morvane::text {

// The text with every invalid UTF-8 sequence (each maximal ill-formed subpart) replaced by
// U+FFFD; valid text comes back unchanged.
std::string replacingInvalidUtf8(std::string_view text);

} // namespace morvane::text
