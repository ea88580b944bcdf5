#pragma once

// Small builders shared by the session-event tests.

#include <chrono>
#include <cstdint>
#include <string>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/codable/Codable.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::test {

// A date that many seconds after 1970 (fractions kept to the nanosecond).
inline Date at(double seconds1970)
{
    return Date(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds1970)));
}

// A UUID whose last byte is n, so that ids sort by n.
inline Uuid uuid(std::uint8_t n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = n;
    return Uuid(bytes);
}

inline Uuid uuid(const char *text)
{
    return *Uuid::parse(text);
}

// The message of the DecodingError that decoding `json` as T throws; empty when it
// decodes.
template <typename T> std::string decodingError(const std::string &json)
{
    try {
        (void)codable::decodeText<T>(json);
    } catch (const DecodingError &error) {
        return error.what();
    }
    return {};
}

template <typename T> T roundTrip(const T &value)
{
    return codable::decodeText<T>(codable::encodeText(value));
}

} // namespace morvane::test
