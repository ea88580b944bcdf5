/*
 * Converts between bytes and Base64 text through a 24-bit integer that holds either three bytes or
 * four 6-bit digits. Both directions go group by group, and only the last group may carry padding.
 * Malformed text makes decode return nothing at all, never a partial result, while empty input
 * gives empty output both ways.
 */
#include "core/shared/Base64.hpp"

#include <cstdint>

namespace morvane::base64 {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    const auto position = alphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

} // namespace

std::string encode(std::string_view bytes)
{
    std::string out;
    // Rounded up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to an unsigned byte keep a negative char from sign-extending over the other
        // bytes. "Man" packs to 0x4D616E, whose digits 19, 22, 5 and 46 spell "TWFu".
        const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out.push_back(alphabet[n >> 18 & 63]);
        out.push_back(alphabet[n >> 12 & 63]);
        out.push_back(alphabet[n >> 6 & 63]);
        out.push_back(alphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) {
            n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        }
        // One byte left over needs two digits and two "=", two bytes need three digits and one:
        // "M" gives "TQ==", "Ma" gives "TWE=".
        out.push_back(alphabet[n >> 18 & 63]);
        out.push_back(alphabet[n >> 12 & 63]);
        out.push_back(rest == 2 ? alphabet[n >> 6 & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding counts only in the last two places of the last group. Any other "=" is
            // rejected below, since it is not in the alphabet.
            if (c == '=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) {
                return std::nullopt; // a character after padding
            }
            values[k] = valueOf(c);
            if (values[k] < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t n = static_cast<std::uint32_t>(values[0]) << 18 |
                                static_cast<std::uint32_t>(values[1]) << 12 |
                                static_cast<std::uint32_t>(values[2]) << 6 |
                                static_cast<std::uint32_t>(values[3]);
        out.push_back(static_cast<char>(n >> 16 & 0xFF));
        // Each "=" stands for one byte fewer: "TWE=" yields two bytes and "TQ==" one.
        if (padding < 2) {
            out.push_back(static_cast<char>(n >> 8 & 0xFF));
        }
        if (padding < 1) {
            out.push_back(static_cast<char>(n & 0xFF));
        }
    }
    return out;
}

} // namespace morvane::base64
