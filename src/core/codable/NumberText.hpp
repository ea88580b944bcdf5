#pragma once

// Numbers written as text in outside JSON (payloads, envelopes, defaults), read the same way
// whatever the process locale is (Qt sets the user's locale, whose decimal mark may not
// be a point).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::NumberText {

// An optional "+" or "-" and one or more digits 0-9, nothing else, within signed 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view text);

// The whole text as a C-locale floating-point number (optional sign, digits, point,
// exponent; no white space around it). Only finite values are given.
std::optional<double> finiteNumber(std::string_view text);

// The value rounded down, when that lies within signed 64 bits.
std::optional<std::int64_t> flooredInteger(double value);

// The value with its fraction dropped, when that lies within signed 64 bits.
std::optional<std::int64_t> truncatedInteger(double value);

// A whole number within signed 64 bits as its integer text (7.0 gives "7"); any other
// value as the shortest text that reads back as the same double (1.5 gives "1.5").
std::string decimalText(double value);

} // namespace morvane::NumberText
