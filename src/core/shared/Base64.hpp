#pragma once

// Base64 of the standard alphabet with "=" padding and no line breaks.

#include <optional>
#include <string>
#include <string_view>

namespace morvane::base64 {

std::string encode(std::string_view bytes);
// The bytes, or none for text outside the alphabet or with wrong padding.
std::optional<std::string> decode(std::string_view text);

} // namespace morvane::base64
