#include "BridgeLine.hpp"

#include <algorithm>
#include <charconv>

namespace morvane::BridgeLine {
namespace {

// The two-byte escapes; 0 where a byte needs none of them.
char shortEscape(unsigned char byte)
{
    switch (byte) {
    case 0x08:
        return 'b';
    case 0x09:
        return 't';
    case 0x0A:
        return 'n';
    case 0x0C:
        return 'f';
    case 0x0D:
        return 'r';
    case 0x22:
        return '"';
    case 0x5C:
        return '\\';
    default:
        return 0;
    }
}

bool needsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == 0x22 || byte == 0x5C;
}

template <typename Integer> void appendDecimal(std::string &output, Integer value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    output.append(digits, result.ptr);
}

} // namespace

void escape(std::string_view input, std::string &output)
{
    output.reserve(output.size() + input.size() + 16);
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (!needsEscape(byte)) {
            continue;
        }
        output.append(input.data() + runStart, i - runStart);
        runStart = i + 1;
        output.push_back('\\');
        if (const char letter = shortEscape(byte)) {
            output.push_back(letter);
        } else {
            output.append("u00");
            output.push_back(hexDigits[byte >> 4]);
            output.push_back(hexDigits[byte & 0x0F]);
        }
    }
    output.append(input.data() + runStart, input.size() - runStart);
}

std::string paddedMicroseconds(std::int64_t microseconds)
{
    microseconds = std::clamp<std::int64_t>(microseconds, 0, 999999);
    std::string text(6, '0');
    for (std::size_t i = 6; i-- > 0 && microseconds > 0; microseconds /= 10) {
        text[i] = static_cast<char>('0' + microseconds % 10);
    }
    return text;
}

std::string make(std::string_view channel, std::int64_t seconds, std::int64_t microseconds,
                 std::int32_t pid, bool truncated, std::string_view payload)
{
    std::string line;
    line.reserve(payload.size() + channel.size() + 128);
    line.append(R"({"v":1,"event":")");
    escape(channel, line);
    line.append(R"(","receivedAt":)");
    appendDecimal(line, seconds);
    line.push_back('.');
    line.append(paddedMicroseconds(microseconds));
    line.append(R"(,"pid":)");
    appendDecimal(line, pid);
    line.append(R"(,"bridgeVersion":"1","truncated":)");
    line.append(truncated ? "true" : "false");
    line.append(R"(,"payload":")");
    escape(payload, line);
    line.append("\"}\n");
    return line;
}

} // namespace morvane::BridgeLine
