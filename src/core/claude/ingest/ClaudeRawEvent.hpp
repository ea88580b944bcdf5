#pragma once

// One envelope as it arrived from the bridge, before its payload is looked into.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeRawEvent {
    // Which kind of Claude Code output the payload is. The raw values are the in-memory
    // names; the envelope spells channels differently (see channelFromWireValue).
    enum class Channel { hook, statusLine, unknown };

    // The channel an envelope's "event" word names: "hook" is `hook`, "statusline" or
    // "status_line" is `statusLine`, in any letter case; nothing else is trimmed or
    // guessed, so every other word (and no word) is `unknown`.
    static Channel channelFromWireValue(std::optional<std::string_view> wireValue);

    Date receivedAt;
    Channel channel = Channel::unknown;
    std::string payloadJSON;
    std::optional<std::int64_t> pid;
    std::optional<std::string> bridgeVersion;
    bool truncated = false;
    // The spool claim in which the socket listener keeps the line until its events are
    // stored; empty when it is kept nowhere. Not part of the line.
    std::string keptIn;

    bool operator==(const ClaudeRawEvent &) const = default;
};

template <> struct RawEnumTraits<ClaudeRawEvent::Channel> {
    static constexpr std::array cases{
        std::pair{ClaudeRawEvent::Channel::hook, "hook"},
        std::pair{ClaudeRawEvent::Channel::statusLine, "statusLine"},
        std::pair{ClaudeRawEvent::Channel::unknown, "unknown"},
    };
};

} // namespace morvane
