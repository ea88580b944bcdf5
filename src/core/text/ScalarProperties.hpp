#pragma once

// General categories of single scalars, over ICU, for rules that look at one scalar at a
// time (text direction).

namespace morvane::text {

// General categories Mn, Mc and Me.
bool isMark(char32_t c);
// General categories Nd, Nl and No.
bool isNumberCategory(char32_t c);
// General categories Cc and Cf.
bool isControlOrFormat(char32_t c);

} // namespace morvane::text
