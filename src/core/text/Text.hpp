#pragma once

// Every Unicode operation of the system, over ICU. Text is UTF-8; invalid bytes are
// treated as U+FFFD where a code point is needed and are otherwise left as they are.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::text {

// Extended grapheme clusters (user-perceived characters).
std::size_t graphemeCount(std::string_view text);
// One flag per byte offset 0…size: true where a character begins or the text ends.
std::vector<bool> graphemeBoundaryFlags(std::string_view text);
// The first `count` characters (all of the text when it has fewer).
std::string_view graphemePrefix(std::string_view text, std::size_t count);
// True when the text has more than `limit` characters; stops counting past the limit.
bool hasMoreGraphemesThan(std::string_view text, std::size_t limit);
// The first `count` characters followed by "…" when the text is longer, else the text.
std::string shortened(std::string_view text, std::size_t count);

namespace detail {
bool isNonAsciiWhitespaceOrNewline(char32_t c);
bool isNonAsciiBlank(char32_t c);
} // namespace detail

// The whitespace-and-line-break set: Zs, Zl, Zp, U+0009–U+000D and U+0085.
inline bool isWhitespaceOrNewline(char32_t c)
{
    if (c < 0x80) {
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    }
    return detail::isNonAsciiWhitespaceOrNewline(c);
}
// Horizontal blanks: Zs and tab.
inline bool isBlank(char32_t c)
{
    if (c < 0x80) {
        return c == ' ' || c == '\t';
    }
    return detail::isNonAsciiBlank(c);
}
std::string_view trimmed(std::string_view text);
std::string_view trimmedBlanks(std::string_view text);
std::string_view trimmedLeadingBlanks(std::string_view text);
std::string_view trimmedTrailingBlanks(std::string_view text);

// Lines split at LF only; "a\n" gives {"a", ""}, "" gives {""}.
std::vector<std::string_view> lines(std::string_view text);

// Calls `visit(token)` for each run of text between white space and line breaks, in order;
// stops early when `visit` returns false.
template <typename Visit> void forEachWhitespaceSeparated(std::string_view text, Visit visit);

// The token without any of `edges` (ASCII characters) at either end.
std::string_view strippedEdges(std::string_view token, std::string_view edges);

// Canonical composition (NFC).
std::string nfc(std::string_view text);
// Root-locale full case mapping of each code point, without context.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Number of UTF-16 code units of the text.
std::size_t utf16Length(std::string_view text);
// UTF-16 offset of a byte offset (clamped to the text; a byte inside a sequence counts
// from that sequence's start).
std::size_t utf16Offset(std::string_view text, std::size_t byteOffset);
// Byte offset of a UTF-16 offset (clamped; an offset inside a surrogate pair gives the
// pair's start).
std::size_t byteOffset(std::string_view text, std::size_t utf16Offset);

// Code-point iteration helpers.
struct DecodedScalar {
    char32_t scalar;    // U+FFFD for an invalid sequence
    std::size_t length; // bytes consumed (at least 1)
};
namespace detail {
DecodedScalar decodeNonAsciiScalar(std::string_view text, std::size_t offset);
} // namespace detail
// Inline for ASCII, which is most of what the scans over large copies decode.
inline DecodedScalar decodeScalar(std::string_view text, std::size_t offset)
{
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
        return {byte, 1};
    }
    return detail::decodeNonAsciiScalar(text, offset);
}
// Appends the UTF-8 form of a scalar.
void appendScalar(std::string &out, char32_t scalar);
// Number of Unicode scalars (code points).
std::size_t scalarCount(std::string_view text);
bool isValidUtf8(std::string_view text);
bool isAscii(std::string_view text);

template <typename Visit> void forEachWhitespaceSeparated(std::string_view text, Visit visit)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size()) {
            const auto scalar = decodeScalar(text, pos);
            if (!isWhitespaceOrNewline(scalar.scalar)) {
                break;
            }
            pos += scalar.length;
        }
        const std::size_t start = pos;
        while (pos < text.size()) {
            const auto scalar = decodeScalar(text, pos);
            if (isWhitespaceOrNewline(scalar.scalar)) {
                break;
            }
            pos += scalar.length;
        }
        if (pos > start && !visit(text.substr(start, pos - start))) {
            return;
        }
    }
}

} // namespace morvane::text
