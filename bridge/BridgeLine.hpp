#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::BridgeLine {

// The most bytes of standard input a line carries.
inline constexpr std::size_t payloadCap = 1048576;

// The longest line the bridge writes, line feed included. The application reads at most
// 4 MiB from one connection and a drain sends at most this much over one; escaping can make
// a payload up to six times longer, so the cap alone does not keep a line under it.
inline constexpr std::size_t maximumLineBytes = 4 * 1024 * 1024 - 64 * 1024;

inline constexpr std::string_view hexDigits = "0123456789abcdef";

// "…[morvane-bridge: truncated]": appended to a payload that was cut at the cap.
inline constexpr std::string_view truncationMarker = "\xE2\x80\xA6[morvane-bridge: truncated]";

// Appends the JSON-string form of every byte of `input` to `output`. Bytes from 0x80 up are
// copied unchecked, so invalid UTF-8 reaches the reader as it came.
void escape(std::string_view input, std::string &output);

// As above, but stops before the first byte whose form would take `output` beyond `limit`
// bytes, so an escape is never cut in half. Returns how many bytes of `input` went in.
std::size_t escape(std::string_view input, std::string &output, std::size_t limit);

// The microseconds clamped to 0 ... 999999 and padded to six digits.
std::string paddedMicroseconds(std::int64_t microseconds);

// The whole line, ended by its line feed, never longer than `maximumLineBytes`. The payload
// is cut where its escaped form would not fit; a payload that was cut here, or whose input
// was cut at the cap (`inputTruncated`), ends with the truncation marker and is marked.
std::string make(std::string_view channel, std::int64_t seconds, std::int64_t microseconds,
                 std::int32_t pid, bool inputTruncated, std::string_view payload);

} // namespace morvane::BridgeLine
