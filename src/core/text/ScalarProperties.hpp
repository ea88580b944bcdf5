#pragma once

// Unicode properties of single scalars, over ICU, for rules that look at one scalar at a
// time (text direction, label matching).

namespace morvane::text {

// The Alphabetic property.
bool isAlphabetic(char32_t c);
// Any numeric type (a decimal digit, a digit, or another numeric value).
bool hasNumericValue(char32_t c);
// General categories Mn, Mc and Me.
bool isMark(char32_t c);
// General categories Nd, Nl and No.
bool isNumberCategory(char32_t c);
// General categories Cc and Cf.
bool isControlOrFormat(char32_t c);

} // namespace morvane::text
