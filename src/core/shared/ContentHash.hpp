#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Lowercase hexadecimal SHA-256 of the text's UTF-8 bytes.
std::string contentHash(std::string_view text);

} // namespace morvane
