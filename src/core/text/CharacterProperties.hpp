#pragma once

// Unicode character properties that the parsing rules ask about. A "character" here
// is a scalar together with the marks and joiners that extend it: the properties of a
// character are those of its first scalar.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::text {

// Alphabetic scalars (letters of every script).
bool isLetter(char32_t c);
// Scalars with a Unicode numeric value (digits of every script, numerals, fractions).
bool isNumber(char32_t c);
// Scalars with the Lowercase property.
bool isLowercase(char32_t c);
// Scalars with the Uppercase property.
bool isUppercase(char32_t c);
// General categories Mn, Mc and Me.
bool isMark(char32_t c);
// General categories Nd, Nl and No.
bool isNumberCategory(char32_t c);
// General categories Cc and Cf.
bool isControlOrFormat(char32_t c);
// The numeric value of a scalar when it is a whole number, else absent.
std::optional<std::int64_t> wholeNumberValue(char32_t c);
// Scalars that attach to the scalar before them (combining marks, joiners, spacing
// marks, variation selectors).
bool extendsCharacter(char32_t c);

struct Character {
    char32_t first;     // the scalar whose properties the character has
    std::size_t length; // bytes: the scalar and the scalars that extend it
};
// The character that starts at `offset` (which must be inside the text).
Character characterAt(std::string_view text, std::size_t offset);

} // namespace morvane::text
