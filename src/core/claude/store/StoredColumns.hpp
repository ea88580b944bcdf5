#pragma once

// The JSON byte columns of the stored session records: compact JSON text written by the
// encoded-record rules, read back leniently per value.

#include <optional>
#include <string>
#include <string_view>

#include "core/codable/Codable.hpp"

namespace morvane::StoredColumns {

// The compact JSON text of `json`; absent when it holds a number that is not finite,
// which the stored form cannot carry.
std::optional<std::string> encodeJson(const Json &json);

template <typename T> std::optional<std::string> encode(const T &value)
{
    return encodeJson(codable::encode(value));
}

// The value the bytes hold; absent when they are not JSON or do not hold a T.
template <typename T> std::optional<T> decode(std::string_view bytes)
{
    try {
        return codable::decodeText<T>(bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace morvane::StoredColumns
