#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::BridgeLine {

// The most bytes of standard input a line carries.
inline constexpr std::size_t payloadCap = 1048576;

inline constexpr std::string_view hexDigits = "0123456789abcdef";

// "…[morvane-bridge: truncated]": appended to a payload that was cut at the cap.
inline constexpr std::string_view truncationMarker = "\xE2\x80\xA6[morvane-bridge: truncated]";

// Appends the JSON-string form of every byte of `input` to `output`. Bytes from 0x80 up are
// copied unchecked, so invalid UTF-8 reaches the reader as it came.
void escape(std::string_view input, std::string &output);

// The microseconds clamped to 0 ... 999999 and padded to six digits.
std::string paddedMicroseconds(std::int64_t microseconds);

// The whole line, ended by its line feed. `payload` already carries the truncation marker
// when `truncated` is set.
std::string make(std::string_view channel, std::int64_t seconds, std::int64_t microseconds,
                 std::int32_t pid, bool truncated, std::string_view payload);

} // namespace morvane::BridgeLine
