/*
 * Builds one JSON object per line from a channel, a receipt time, a process id and a payload,
 * keeping room for the truncation marker while it does so. The line maker writes the head first,
 * since the head's length decides how many bytes the escaped payload may take. The bounded escape
 * then fills that budget and reports how far it got, which tells the maker whether to add the
 * marker and which flag to write.
 */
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
    // A signed 64-bit value takes at most 20 characters, so the conversion cannot run out of room
    // and its error code is not read.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    output.append(digits, result.ptr);
}

} // namespace

void escape(std::string_view input, std::string &output)
{
    escape(input, output, std::string::npos);
}

std::size_t escape(std::string_view input, std::string &output, std::size_t limit)
{
    std::size_t i = 0;
    while (i < input.size()) {
        std::size_t runEnd = i;
        while (runEnd < input.size() && !needsEscape(static_cast<unsigned char>(input[runEnd]))) {
            ++runEnd;
        }
        // The limit counts what the output already holds; the comparison keeps the unsigned
        // subtraction from wrapping when the output is past it.
        const std::size_t room = limit > output.size() ? limit - output.size() : 0;
        const std::size_t plain = std::min(runEnd - i, room);
        output.append(input.data() + i, plain);
        i += plain;
        // Stopping inside the run means the limit was reached; otherwise the byte at i is one that
        // needs an escape.
        if (i < runEnd || i == input.size()) {
            return i;
        }
        const auto byte = static_cast<unsigned char>(input[i]);
        const char letter = shortEscape(byte);
        // With a limit of 10 and 9 bytes written, a quote needs two, so it stays out and its index
        // is returned.
        if (room - plain < (letter != 0 ? 2u : 6u)) {
            return i;
        }
        output.push_back('\\');
        if (letter != 0) {
            output.push_back(letter);
        } else {
            output.append("u00");
            output.push_back(hexDigits[byte >> 4]);
            output.push_back(hexDigits[byte & 0x0F]);
        }
        ++i;
    }
    return i;
}

std::string paddedMicroseconds(std::int64_t microseconds)
{
    microseconds = std::clamp<std::int64_t>(microseconds, 0, 999999);
    std::string text(6, '0');
    // Digits are filled from the right over the zeros: 42 gives 000042, without which the fraction
    // after the point would read as .42.
    for (std::size_t i = 6; i-- > 0 && microseconds > 0; microseconds /= 10) {
        text[i] = static_cast<char>('0' + microseconds % 10);
    }
    return text;
}

std::string make(std::string_view channel, std::int64_t seconds, std::int64_t microseconds,
                 std::int32_t pid, bool inputTruncated, std::string_view payload)
{
    std::string head;
    head.reserve(channel.size() + 128);
    head.append(R"({"v":1,"event":")");
    escape(channel, head);
    head.append(R"(","receivedAt":)");
    appendDecimal(head, seconds);
    head.push_back('.');
    head.append(paddedMicroseconds(microseconds));
    head.append(R"(,"pid":)");
    appendDecimal(head, pid);
    head.append(R"(,"bridgeVersion":"1","truncated":)");

    constexpr std::string_view beforePayload = R"(,"payload":")";
    constexpr std::string_view end = "\"}\n";
    // Counts the longer of the two flag words, so either one fits.
    const std::size_t fixed =
        head.size() + std::string_view("false").size() + beforePayload.size() + end.size();
    // Room is always kept for the marker, so that a cut payload can carry it. The marker
    // needs no escaping.
    const std::size_t reserved = fixed + truncationMarker.size();
    const std::size_t budget = maximumLineBytes > reserved ? maximumLineBytes - reserved : 0;

    std::string escaped;
    escaped.reserve(std::min(payload.size() + 64, budget));
    // The escape must stay left of the ||: with the flag tested first, an input already cut would
    // skip it and lose its payload.
    const bool truncated = escape(payload, escaped, budget) < payload.size() || inputTruncated;
    if (truncated) {
        escaped.append(truncationMarker);
    }

    std::string line;
    line.reserve(fixed + escaped.size());
    line.append(head);
    line.append(truncated ? "true" : "false");
    line.append(beforePayload);
    line.append(escaped);
    line.append(end);
    return line;
}

} // namespace morvane::BridgeLine
