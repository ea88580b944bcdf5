/*
 * Reads and writes numbers through from_chars and to_chars, which ignore the process locale. Both
 * readers strip a leading plus and accept a value only when the parse used up the whole text. The
 * rounding helpers and the writer share numbers::exactInteger as their test for a whole number in
 * range.
 */
#include "core/codable/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "core/shared/Numbers.hpp"

namespace morvane::NumberText {

std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and then read as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty() || text == "-") {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early is no error to from_chars: "12a" gives 12 with end at the "a".
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> finiteNumber(std::string_view text)
{
    // from_chars reads the C form without locale, but takes no "+" of its own.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" without error, so finiteness needs its own test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Rounds first, then tests the range: -1.5 gives -2 here but -1 in truncatedInteger.
std::optional<std::int64_t> flooredInteger(double value)
{
    return numbers::exactInteger<std::int64_t>(std::floor(value));
}

std::optional<std::int64_t> truncatedInteger(double value)
{
    return numbers::exactInteger<std::int64_t>(std::trunc(value));
}

std::string decimalText(double value)
{
    if (const auto whole = numbers::exactInteger<std::int64_t>(value)) {
        return std::to_string(*whole);
    }
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) {
        return {};
    }
    return std::string(buffer.data(), end);
}

} // namespace morvane::NumberText
