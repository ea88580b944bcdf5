#include "core/text/CharacterProperties.hpp"

#include <cmath>

#include <unicode/uchar.h>

#include "core/text/Text.hpp"

namespace morvane::text {

bool isLetter(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool isNumber(char32_t c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE;
}

bool isLowercase(char32_t c)
{
    if (c < 0x80) {
        return c >= 'a' && c <= 'z';
    }
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

std::optional<std::int64_t> wholeNumberValue(char32_t c)
{
    if (c < 0x80) {
        if (c >= '0' && c <= '9') {
            return static_cast<std::int64_t>(c - '0');
        }
        return std::nullopt;
    }
    const double value = u_getNumericValue(static_cast<UChar32>(c));
    if (value == U_NO_NUMERIC_VALUE || value != std::floor(value) || std::fabs(value) > 1e15) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

bool extendsCharacter(char32_t c)
{
    if (c < 0x300) {
        return false;
    }
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return true;
    default:
        return false;
    }
}

Character characterAt(std::string_view text, std::size_t offset)
{
    const auto first = decodeScalar(text, offset);
    std::size_t end = offset + first.length;
    if (first.scalar == '\r' && end < text.size() && text[end] == '\n') {
        return {first.scalar, 2};
    }
    if (first.scalar == '\n' || first.scalar == '\r') {
        return {first.scalar, first.length};
    }
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
        const auto next = decodeScalar(text, end);
        if (!extendsCharacter(next.scalar)) {
            break;
        }
        end += next.length;
    }
    return {first.scalar, end - offset};
}

bool isUppercase(char32_t c)
{
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z';
    }
    return u_isUUppercase(static_cast<UChar32>(c)) != 0;
}

namespace {

bool inCategories(char32_t c, uint32_t mask)
{
    return (U_MASK(u_charType(static_cast<UChar32>(c))) & mask) != 0;
}

} // namespace

bool isMark(char32_t c)
{
    return c >= 0x80 && inCategories(c, U_GC_M_MASK);
}

bool isNumberCategory(char32_t c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return inCategories(c, U_GC_N_MASK);
}

bool isControlOrFormat(char32_t c)
{
    if (c < 0x80) {
        return c < 0x20 || c == 0x7F;
    }
    return inCategories(c, U_GC_CC_MASK | U_GC_CF_MASK);
}

} // namespace morvane::text
