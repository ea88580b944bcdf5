/*
 * Turns arbitrary bytes into valid UTF-8: text that already validates is copied whole, anything
 * else is rebuilt one code point at a time.
 */
#include "core/text/Utf8.hpp"

#include "core/text/Text.hpp"

namespace morvane::text {

std::string replacingInvalidUtf8(std::string_view text)
{
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        const auto [scalar, length] = decodeScalar(text, i);
        // A genuine U+FFFD in the text also lands here and comes out as the same character.
        if (scalar == 0xFFFD) {
            appendScalar(out, 0xFFFD);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace morvane::text
