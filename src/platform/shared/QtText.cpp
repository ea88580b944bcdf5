#include "platform/shared/QtText.hpp"

#include <cstdint>
#include <cstring>

namespace morvane {

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// How many units from `from` on are ASCII, looked at four at a time: most of a source
// file is.
std::size_t asciiRun(const char16_t *units, std::size_t from, std::size_t count)
{
    std::size_t i = from;
    for (; i + 4 <= count; i += 4) {
        std::uint64_t four = 0;
        std::memcpy(&four, units + i, sizeof four);
        if ((four & 0xFF80FF80FF80FF80ULL) != 0) {
            break;
        }
    }
    while (i < count && units[i] < 0x80) {
        ++i;
    }
    return i - from;
}

} // namespace

void assignUtf8(std::string &out, QStringView text)
{
    // Two passes, the first only counting: the string is sized once, to the byte, and its
    // storage is reused when it is large enough already.
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const auto count = static_cast<std::size_t>(text.size());
    const auto pairAt = [&](std::size_t i) {
        return isHighSurrogate(units[i]) && i + 1 < count && isLowSurrogate(units[i + 1]);
    };

    std::size_t length = asciiRun(units, 0, count);
    for (std::size_t i = length; i < count;) {
        const char16_t unit = units[i];
        if (unit < 0x800) {
            length += 2;
        } else if (pairAt(i)) {
            length += 4;
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner is written as "?", as Qt writes it.
            length += 1;
        } else {
            length += 3;
        }
        ++i;
        const std::size_t ascii = asciiRun(units, i, count);
        length += ascii;
        i += ascii;
    }

    out.resize(length);
    char *at = out.data();
    const auto put = [&at](unsigned value) { *at++ = static_cast<char>(value); };
    std::size_t i = 0;
    while (i < count) {
        for (const std::size_t end = i + asciiRun(units, i, count); i < end; ++i) {
            put(units[i]);
        }
        if (i == count) {
            break;
        }
        char32_t code = units[i];
        if (code < 0x800) {
            put(0xC0 | (code >> 6));
            put(0x80 | (code & 0x3F));
        } else if (pairAt(i)) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            put('?');
        } else {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        }
        ++i;
    }
}

} // namespace morvane
