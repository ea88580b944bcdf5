#pragma once

// The encoded-record rules shared by every value the system writes as JSON:
// - keys are the field names, in field order;
// - an absent optional is left out; a missing or null optional key reads as absent;
// - a required key that is missing or null, or a value of the wrong kind, fails the
//   whole value; unknown keys are ignored;
// - an enumeration with values is {"case":{"_0":...}} (a case without values: {"case":{}});
//   decoding needs exactly one key naming a case;
// - an enumeration with raw values is its bare raw text;
// - dates are seconds since 2001-01-01T00:00:00Z; UUIDs upper-case hyphenated text.
//
// A type takes part by having `Json toJson() const` and `static T fromJson(const Json &)`,
// or by a RawEnumTraits table.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/codable/DecodingError.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Numbers.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

namespace codable {

inline constexpr std::size_t defaultMaxDepth = 512;
inline constexpr const char *invalidCaseKeysMessage = "Invalid number of keys found, expected one.";

// Deepest nesting of arrays and objects in a JSON text (strings are skipped).
std::size_t nestingDepth(std::string_view text);
// Parses outside JSON without throwing; absent when the text is not JSON or nests
// deeper than `maxDepth`.
std::optional<Json> parse(std::string_view text, std::size_t maxDepth = defaultMaxDepth);
// The object a model's answer holds: the text from its first "{" to its last "}", parsed as
// `parse` does; absent when there is no such pair or it is not one JSON object. Prose and
// code fences around the object are thereby ignored.
std::optional<Json> embeddedObject(std::string_view text);
// Compact JSON text (no added white space), with slashes left unescaped.
std::string dump(const Json &value);

template <typename T>
concept JsonRecord = requires(const T &t, const Json &j)
{
    {
        t.toJson()
        } -> std::convertible_to<Json>;
    {
        T::fromJson(j)
        } -> std::convertible_to<T>;
};

template <typename T> Json encode(const T &value)
{
    return Coder<T>::encode(value);
}

template <typename T> T decode(const Json &json)
{
    return Coder<T>::decode(json);
}

[[noreturn]] void throwTypeMismatch(std::string_view expected, const Json &found);

// Required field: missing or null fails.
template <typename T> T required(const Json &object, std::string_view key)
{
    if (!object.is_object()) {
        throwTypeMismatch("an object", object);
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        throw DecodingError("No value associated with key \"" + std::string(key) + "\".");
    }
    try {
        return decode<T>(*it);
    } catch (const DecodingError &error) {
        throw DecodingError(std::string(error.what()) + " (key \"" + std::string(key) + "\")");
    }
}

// Optional field: missing or null reads as absent; a present value of the wrong kind fails.
template <typename T> std::optional<T> optional(const Json &object, std::string_view key)
{
    if (!object.is_object()) {
        throwTypeMismatch("an object", object);
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    try {
        return decode<T>(*it);
    } catch (const DecodingError &error) {
        throw DecodingError(std::string(error.what()) + " (key \"" + std::string(key) + "\")");
    }
}

template <typename T> void put(Json &object, std::string_view key, const T &value)
{
    object[std::string(key)] = encode(value);
}

// Writes the key only when the value is present.
template <typename T>
void putOptional(Json &object, std::string_view key, const std::optional<T> &value)
{
    if (value) {
        object[std::string(key)] = encode(*value);
    }
}

// {"name": values}
Json encodeCase(std::string_view name, Json values = Json::object());

struct DecodedCase {
    std::string_view name; // one of the given case names
    const Json &values;    // the object of the case's values
};
// Needs exactly one key that names a case (keys naming no case are not counted) and
// an object as its value; throws DecodingError otherwise.
DecodedCase decodeCase(const Json &json, std::span<const std::string_view> caseNames);
DecodedCase decodeCase(const Json &json, std::initializer_list<std::string_view> caseNames);

// --- Coders of the basic types ----------------------------------------------------

template <> struct Coder<std::string> {
    static Json encode(const std::string &v) { return v; }
    static std::string decode(const Json &j)
    {
        if (!j.is_string())
            throwTypeMismatch("a string", j);
        return j.get<std::string>();
    }
};

template <> struct Coder<bool> {
    static Json encode(bool v) { return v; }
    static bool decode(const Json &j)
    {
        if (!j.is_boolean())
            throwTypeMismatch("a Boolean", j);
        return j.get<bool>();
    }
};

template <> struct Coder<double> {
    static Json encode(double v) { return v; }
    static double decode(const Json &j)
    {
        if (!j.is_number())
            throwTypeMismatch("a number", j);
        return j.get<double>();
    }
};

// Integers: whole numbers in range only.
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Coder<T> {
    static Json encode(T v) { return v; }
    static T decode(const Json &j)
    {
        std::optional<T> value;
        if (j.is_number_unsigned()) {
            value = numbers::narrow<T>(j.get<std::uint64_t>());
        } else if (j.is_number_integer()) {
            value = numbers::narrow<T>(j.get<std::int64_t>());
        } else if (j.is_number_float()) {
            value = numbers::exactInteger<T>(j.get<double>());
        } else {
            throwTypeMismatch("an integer", j);
        }
        if (!value) {
            throw DecodingError("Number " + j.dump() + " does not fit.");
        }
        return *value;
    }
};

template <> struct Coder<Date> {
    static Json encode(Date v) { return secondsSinceReferenceDate(v); }
    static Date decode(const Json &j)
    {
        const auto date = dateFromReferenceSeconds(Coder<double>::decode(j));
        if (!date)
            throw DecodingError("Date " + j.dump() + " is out of range.");
        return *date;
    }
};

template <> struct Coder<Uuid> {
    static Json encode(const Uuid &v) { return v.toString(); }
    static Uuid decode(const Json &j)
    {
        const auto uuid = Uuid::parse(Coder<std::string>::decode(j));
        if (!uuid)
            throw DecodingError("Attempted to decode UUID from invalid UUID string.");
        return *uuid;
    }
};

template <RawEnum E> struct Coder<E> {
    static Json encode(E v) { return std::string(rawValue(v)); }
    static E decode(const Json &j)
    {
        const auto text = Coder<std::string>::decode(j);
        const auto value = fromRawValue<E>(text);
        if (!value) {
            throw DecodingError("Cannot initialize from invalid String value " + text);
        }
        return *value;
    }
};

template <JsonRecord T> struct Coder<T> {
    static Json encode(const T &v) { return v.toJson(); }
    static T decode(const Json &j) { return T::fromJson(j); }
};

template <typename T> struct Coder<std::vector<T>> {
    static Json encode(const std::vector<T> &v)
    {
        Json out = Json::array();
        for (const auto &item : v)
            out.push_back(Coder<T>::encode(item));
        return out;
    }
    static std::vector<T> decode(const Json &j)
    {
        if (!j.is_array())
            throwTypeMismatch("an array", j);
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto &item : j)
            out.push_back(Coder<T>::decode(item));
        return out;
    }
};

template <typename T> struct Coder<std::optional<T>> {
    static Json encode(const std::optional<T> &v)
    {
        return v ? Coder<T>::encode(*v) : Json(nullptr);
    }
    static std::optional<T> decode(const Json &j)
    {
        if (j.is_null())
            return std::nullopt;
        return Coder<T>::decode(j);
    }
};

// Decodes a whole record from JSON text; throws DecodingError for text that is not
// JSON (or nests too deep) or does not hold the record.
template <typename T> T decodeText(std::string_view text)
{
    const auto json = parse(text);
    if (!json) {
        throw DecodingError("The given data was not valid JSON.");
    }
    return decode<T>(*json);
}

template <typename T> std::string encodeText(const T &value)
{
    return dump(encode(value));
}

} // namespace codable
} // namespace morvane
