#include <sys/time.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeLine.hpp"
#include "BridgeProcess.hpp"
#include "BridgeTestSupport.hpp"
#include "FakeListener.hpp"
#include "support/Fixtures.hpp"

namespace morvane::test {
namespace {

using namespace std::string_literals;

TEST(BridgeLine, MatchesTheListenersFormatByteForByte)
{
    EXPECT_EQ(BridgeLine::make("hook", 1765540800, 4200, 4242, false, "{\"a\":1}\n"),
              R"({"v":1,"event":"hook","receivedAt":1765540800.004200,"pid":4242,)"
              R"("bridgeVersion":"1","truncated":false,"payload":"{\"a\":1}\n"})"
              "\n");
    EXPECT_EQ(BridgeLine::make("", 0, 0, -1, true, ""),
              R"({"v":1,"event":"","receivedAt":0.000000,"pid":-1,)"
              R"("bridgeVersion":"1","truncated":true,"payload":""})"
              "\n");
}

TEST(BridgeLine, EscapesBytesNotCharacters)
{
    const struct {
        std::string input;
        std::string escaped;
    } cases[] = {
        {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {"a\"b\\c", R"(a\"b\\c)"},
        {"\x00\x01\x1b\x1f"s, R"(\u0000\u0001\u001b\u001f)"},
        {"/\x7f ~", "/\x7f ~"},
        // Bytes from 0x80 up pass unchecked, invalid UTF-8 included.
        {"\xe2\x80\xa6\xff\xc3\x28\x80", "\xe2\x80\xa6\xff\xc3\x28\x80"},
        {"plain run\x01then more", "plain run\\u0001then more"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.escaped);
        std::string output = "kept:";
        BridgeLine::escape(c.input, output);
        EXPECT_EQ(output, "kept:" + c.escaped);
    }
}

TEST(BridgeLine, PadsMicrosecondsToSixDigits)
{
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "000000"},      {7, "000007"},       {4200, "004200"}, {120000, "120000"},
        {999999, "999999"}, {1000000, "999999"}, {-3, "000000"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(BridgeLine::paddedMicroseconds(value), text) << value;
    }
}

std::int64_t wallSeconds()
{
    timeval now = {};
    ::gettimeofday(&now, nullptr);
    return now.tv_sec;
}

TEST(BridgeRun, DeliversStandardInputAsOneExactLine)
{
    const auto hook = readFixtureLines("claude-code/hook-payloads.ndjson").front() + "\n";
    const auto status = readFixtureLines("claude-code/statusline-payloads.ndjson").front();
    const auto escaped = [](const std::string &text) {
        std::string out;
        BridgeLine::escape(text, out);
        return out;
    };
    const struct {
        std::string channel;
        std::string input;
        std::string event;
        std::string payload;
    } cases[] = {
        {"hook", hook, "hook", escaped(hook)},
        {"statusline", status, "statusline", escaped(status)},
        {"a\"b", "", R"(a\"b)", ""},
        {"", "\t\r\x01 \xff\xc3\x28 /\x7f", "", "\\t\\r\\u0001 \xff\xc3\x28 /\x7f"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        BridgeHome home;
        FakeListener listener(home.socketPath());
        const auto before = wallSeconds();
        const auto result =
            runBridge(bridgeRun({"--event", c.channel}, home.environment(), c.input));
        const auto after = wallSeconds();

        ASSERT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output + result.errors, "");
        ASSERT_TRUE(listener.waitForConnections(1));
        const auto line = listener.connections().front();
        const auto parts = lineParts(line);
        EXPECT_EQ(line, expectedLine(c.event, parts, false, c.payload));
        EXPECT_EQ(parts.pid, std::to_string(result.pid));
        const auto point = parts.receivedAt.find('.');
        ASSERT_NE(point, std::string::npos);
        EXPECT_EQ(parts.receivedAt.size() - point - 1, 6u);
        const auto seconds = std::stoll(parts.receivedAt.substr(0, point));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        EXPECT_FALSE(std::filesystem::exists(home.spoolFolder()));
    }
}

TEST(BridgeRun, CutsStandardInputAtTheCapAndMarksIt)
{
    const std::size_t cap = BridgeLine::payloadCap;
    const struct {
        std::size_t size;
        bool truncated;
    } cases[] = {{0, false}, {cap, false}, {cap + 1, true}, {2000000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        std::string input(c.size, '\0');
        for (std::size_t i = 0; i < input.size(); ++i) {
            input[i] = static_cast<char>('a' + i % 26);
        }
        BridgeHome home;
        FakeListener listener(home.socketPath());
        // Moving 2 MB through pipes and a socket fits the 50 ms budget easily, but a starved
        // machine can still end a run by its timer, losing the line or its end as designed;
        // try again then.
        std::string line;
        for (int attempt = 0; attempt < 3 && !line.ends_with('\n'); ++attempt) {
            const auto received = listener.connections().size();
            const auto result =
                runBridge(bridgeRun({"--event", "hook"}, home.environment(), input));
            EXPECT_EQ(result.exitStatus, 0);
            if (listener.waitForConnections(received + 1, std::chrono::milliseconds(500))) {
                line = listener.connections().back();
            }
        }
        const auto expectedPayload =
            c.truncated ? input.substr(0, cap) + std::string(BridgeLine::truncationMarker) : input;
        EXPECT_TRUE(line == expectedLine("hook", lineParts(line), c.truncated, expectedPayload))
            << line.substr(0, 160) << " ... "
            << line.substr(line.size() - std::min<std::size_t>(line.size(), 60));
    }
}

} // namespace
} // namespace morvane::test
