#pragma once

// Enumerations with text raw values: one table per enum gives its cases in declaration
// order with their raw texts; the helpers here derive the raw value, construction from
// a raw value and the list of all cases from it.
//
//   template <> struct RawEnumTraits<ContentFormat> {
//       static constexpr std::array cases{std::pair{ContentFormat::plainText, "plainText"}, ...};
//   };

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

template <typename E>
struct RawEnumTraits; // specialise with `static constexpr std::array cases`

template <typename E>
concept RawEnum = requires { RawEnumTraits<E>::cases; };

template <RawEnum E>
constexpr std::string_view rawValue(E value)
{
    for (const auto &[c, raw] : RawEnumTraits<E>::cases) {
        if (c == value) {
            return raw;
        }
    }
    return {};
}

// The case whose raw value equals the text exactly, or absent.
template <RawEnum E>
constexpr std::optional<E> fromRawValue(std::string_view text)
{
    for (const auto &[c, raw] : RawEnumTraits<E>::cases) {
        if (raw == text) {
            return c;
        }
    }
    return std::nullopt;
}

template <RawEnum E>
std::vector<E> allCases()
{
    std::vector<E> out;
    out.reserve(RawEnumTraits<E>::cases.size());
    for (const auto &entry : RawEnumTraits<E>::cases) {
        out.push_back(entry.first);
    }
    return out;
}

} // namespace morvane
