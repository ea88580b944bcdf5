/*
 * Maps an envelope's event word to a channel by lowercasing it once and comparing whole words,
 * with all other words falling through to `unknown`.
 */
#include "core/claude/ingest/ClaudeRawEvent.hpp"

#include "core/text/Text.hpp"

namespace morvane {

ClaudeRawEvent::Channel
ClaudeRawEvent::channelFromWireValue(std::optional<std::string_view> wireValue)
{
    if (!wireValue) {
        return Channel::unknown;
    }
    const auto word = text::lowercased(*wireValue);
    if (word == "hook") {
        return Channel::hook;
    }
    if (word == "statusline" || word == "status_line") {
        return Channel::statusLine;
    }
    return Channel::unknown;
}

} // namespace morvane
