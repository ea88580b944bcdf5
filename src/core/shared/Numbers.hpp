#pragma once

// Range-checked conversions of outside numbers and saturating arithmetic on them.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace morvane::numbers {

// The integer when `value` is a whole number representable as T; absent otherwise.
template <std::integral T>
std::optional<T> exactInteger(double value)
{
    if (!std::isfinite(value) || std::trunc(value) != value) {
        return std::nullopt;
    }
    // Compare against the bounds as doubles; 2^63 is exact, so use < for the top.
    constexpr double lower = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double upperExclusive = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (value < lower || value >= upperExclusive) {
        return std::nullopt;
    }
    return static_cast<T>(value);
}

// Converts between integer types; absent when the value does not fit.
template <std::integral To, std::integral From>
std::optional<To> narrow(From value)
{
    if (!std::in_range<To>(value)) {
        return std::nullopt;
    }
    return static_cast<To>(value);
}

// Clamps any integer into To's range.
template <std::integral To, std::integral From>
To saturate(From value)
{
    if (std::cmp_less(value, std::numeric_limits<To>::min())) {
        return std::numeric_limits<To>::min();
    }
    if (std::cmp_greater(value, std::numeric_limits<To>::max())) {
        return std::numeric_limits<To>::max();
    }
    return static_cast<To>(value);
}

template <std::integral T>
T saturatingAdd(T a, T b)
{
    T result;
    if (__builtin_add_overflow(a, b, &result)) {
        if constexpr (std::is_signed_v<T>) {
            return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        } else {
            return std::numeric_limits<T>::max();
        }
    }
    return result;
}

template <std::integral T>
T saturatingSub(T a, T b)
{
    T result;
    if (__builtin_sub_overflow(a, b, &result)) {
        if constexpr (std::is_signed_v<T>) {
            return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        } else {
            return std::numeric_limits<T>::min();
        }
    }
    return result;
}

template <std::integral T>
T saturatingMul(T a, T b)
{
    T result;
    if (__builtin_mul_overflow(a, b, &result)) {
        if constexpr (std::is_signed_v<T>) {
            return ((a < 0) != (b < 0)) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        } else {
            return std::numeric_limits<T>::max();
        }
    }
    return result;
}

} // namespace morvane::numbers
