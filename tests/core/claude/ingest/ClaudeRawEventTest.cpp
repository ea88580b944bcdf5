/*
 * Checks how a raw event's channel is read from the wire, how its raw names differ from the wire
 * words, and which differences make two events unequal.
 */
#include "core/claude/ingest/ClaudeRawEvent.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Channel = ClaudeRawEvent::Channel;

// Two spellings of the status line are accepted, with and without an underscore. Anything else,
// including a missing word or a leading space, becomes unknown rather than an error.
TEST(ClaudeRawEvent, ChannelFromWireValueIgnoresCaseButNothingElse)
{
    const struct {
        std::optional<std::string_view> wire;
        Channel expected;
    } cases[] = {
        {"hook", Channel::hook},
        {"HOOK", Channel::hook},
        {"Hook", Channel::hook},
        {"statusline", Channel::statusLine},
        {"StatusLine", Channel::statusLine},
        {"status_line", Channel::statusLine},
        {"STATUS_LINE", Channel::statusLine},
        {"status-line", Channel::unknown},
        {"status line", Channel::unknown},
        {" hook", Channel::unknown},
        {"", Channel::unknown},
        {std::nullopt, Channel::unknown},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeRawEvent::channelFromWireValue(c.wire), c.expected)
            << (c.wire ? std::string(*c.wire) : "(none)");
    }
}

// "statusline" is a valid wire word but not a raw value, so the two lookups are not
// interchangeable.
TEST(ClaudeRawEvent, RawValuesAreTheInMemoryNamesNotTheWireWords)
{
    EXPECT_EQ(fromRawValue<Channel>("statusLine"), Channel::statusLine);
    EXPECT_EQ(fromRawValue<Channel>("statusline"), std::nullopt);
    EXPECT_EQ(rawValue(Channel::unknown), "unknown");
}

TEST(ClaudeRawEvent, EveryFieldTakesPartInEquality)
{
    const ClaudeRawEvent event{Date{}, Channel::hook, "{}", 7, "1", false, {}};
    auto truncated = event;
    truncated.truncated = true;
    auto otherPid = event;
    // An absent pid differs from a pid of 7.
    otherPid.pid.reset();
    EXPECT_EQ(event, ClaudeRawEvent(event));
    EXPECT_NE(event, truncated);
    EXPECT_NE(event, otherPid);
}

} // namespace
} // namespace morvane
