#pragma once

// The one family of conversions from an outside JSON value to the scalar a reader wants.
// Readers differ in what they accept (a number with a fraction where an integer is wanted,
// a number written as text), so each states its rule at the call; the conversions are the
// same everywhere. Absent means the value cannot be taken under that rule.

#include <cstdint>
#include <optional>
#include <string>

#include "core/codable/NumberText.hpp"
#include "core/shared/Numbers.hpp"

namespace morvane::JSONValues {

// What a number with a fraction gives where an integer is wanted.
enum class NumberRule {
    floor,    // rounded down
    truncate, // its fraction dropped
    reject,   // nothing: only whole numbers are integers
};

// Which texts count as an integer: none; only texts that are wholly a base-10 integer; or
// also texts that are wholly a finite floating-point number, under the number rule.
enum class IntegerTexts { none, whole, anyNumber };

// Whether a text that is wholly a finite floating-point number counts as a number.
enum class NumberTexts { none, finite };

// Which other scalars count as a text: numbers (a whole number within signed 64 bits as its
// integer text, any other as its shortest decimal text), and Booleans as "true" or "false"
// too.
enum class ScalarTexts { numbers, numbersAndBooleans };

inline std::optional<std::int64_t> fromFraction(double value, NumberRule rule)
{
    switch (rule) {
    case NumberRule::floor:
        return NumberText::flooredInteger(value);
    case NumberRule::truncate:
        return NumberText::truncatedInteger(value);
    case NumberRule::reject:
        return numbers::exactInteger<std::int64_t>(value);
    }
    return std::nullopt;
}

// The decimal text of a JSON integer within signed 64 bits, digit for digit (going through
// a double would change integers above 2^53); absent for any other value.
template <typename JSON> std::optional<std::string> integerText(const JSON &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (!numbers::narrow<std::int64_t>(number)) {
            return std::nullopt;
        }
        return std::to_string(number);
    }
    if (value.is_number_integer()) {
        return std::to_string(value.template get<std::int64_t>());
    }
    return std::nullopt;
}

// A whole number within signed 64 bits; another number under the rule; a text as `texts`
// allows.
template <typename JSON>
std::optional<std::int64_t> integer(const JSON &value, NumberRule rule,
                                    IntegerTexts texts = IntegerTexts::none)
{
    if (value.is_number_unsigned()) {
        return numbers::narrow<std::int64_t>(value.template get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return value.template get<std::int64_t>();
    }
    if (value.is_number_float()) {
        return fromFraction(value.template get<double>(), rule);
    }
    if (value.is_string() && texts != IntegerTexts::none) {
        const auto &text = value.template get_ref<const std::string &>();
        if (const auto whole = NumberText::decimalInteger(text)) {
            return whole;
        }
        if (texts == IntegerTexts::anyNumber) {
            if (const auto number = NumberText::finiteNumber(text)) {
                return fromFraction(*number, rule);
            }
        }
    }
    return std::nullopt;
}

// Any number; a text as `texts` allows.
template <typename JSON>
std::optional<double> number(const JSON &value, NumberTexts texts = NumberTexts::none)
{
    if (value.is_number()) {
        return value.template get<double>();
    }
    if (value.is_string() && texts == NumberTexts::finite) {
        return NumberText::finiteNumber(value.template get_ref<const std::string &>());
    }
    return std::nullopt;
}

// A text unchanged; another scalar as `scalars` allows.
template <typename JSON>
std::optional<std::string> text(const JSON &value, ScalarTexts scalars = ScalarTexts::numbers)
{
    if (value.is_string()) {
        return value.template get<std::string>();
    }
    if (auto whole = integerText(value)) {
        return whole;
    }
    if (value.is_number()) {
        return NumberText::decimalText(value.template get<double>());
    }
    if (value.is_boolean() && scalars == ScalarTexts::numbersAndBooleans) {
        return std::string(value.template get<bool>() ? "true" : "false");
    }
    return std::nullopt;
}

} // namespace morvane::JSONValues
