/*
 * Checks the exact bytes of the line that carries one event, first by calling BridgeLine directly
 * and then by running the real bridge process. The direct tests pin the field order, the escaping,
 * the six-digit fraction and the size limits. The process tests feed standard input, take the line
 * from a FakeListener or from the spool, and rebuild the expected line around the receive time and
 * pid found in it, since those differ from run to run. They lean on the direct tests, because some
 * expected payloads come from BridgeLine::escape itself.
 */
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
    // The payload's own newline must come out as the two characters \n, so that the only raw
    // newline is the one ending the line. The 4200 microseconds become .004200; without the
    // padding they would read as .42 of a second.
    EXPECT_EQ(BridgeLine::make("hook", 1765540800, 4200, 4242, false, "{\"a\":1}\n"),
              R"({"v":1,"event":"hook","receivedAt":1765540800.004200,"pid":4242,)"
              R"("bridgeVersion":"1","truncated":false,"payload":"{\"a\":1}\n"})"
              "\n");
    // The marker is added whenever the truncated flag is passed in, even after an empty payload.
    EXPECT_EQ(BridgeLine::make("", 0, 0, -1, true, ""),
              R"({"v":1,"event":"","receivedAt":0.000000,"pid":-1,)"
              R"("bridgeVersion":"1","truncated":true,"payload":")" +
                  std::string(BridgeLine::truncationMarker) + "\"}\n");
}

// The listener takes at most 4 MiB of a connection: escaping must not make a line longer.
TEST(BridgeLine, CutsThePayloadWhereItsEscapedFormWouldNotFit)
{
    const auto marker = std::string(BridgeLine::truncationMarker);
    const struct {
        const char *name;
        std::string payload;
        bool truncated;
        std::size_t escapeWidth; // of every payload byte
    } cases[] = {
        {"a cap of control bytes", std::string(BridgeLine::payloadCap, '\x01'), true, 6},
        {"a cap of quotation marks", std::string(BridgeLine::payloadCap, '"'), false, 2},
        {"a cap of plain bytes", std::string(BridgeLine::payloadCap, 'p'), false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = BridgeLine::make("hook", 1, 2, 3, false, c.payload);
        EXPECT_LE(line.size(), BridgeLine::maximumLineBytes);
        EXPECT_EQ(line.find(R"("truncated":true)") != std::string::npos, c.truncated);
        // The searched text is 11 bytes long, so start is the payload's first byte; the 3 bytes
        // taken off the end are the closing quote, brace and newline. Quotes inside a payload are
        // escaped, so this text cannot match there.
        const auto start = line.find(R"("payload":")") + 11;
        auto payload = line.substr(start, line.size() - start - 3);
        ASSERT_TRUE(line.ends_with("\"}\n"));
        if (c.truncated) {
            ASSERT_TRUE(payload.ends_with(marker));
            payload.resize(payload.size() - marker.size());
            // At most six bytes may stay unused, the width of one control-byte escape.
            EXPECT_GE(payload.size() + 6 + marker.size() + start + 3, BridgeLine::maximumLineBytes)
                << "cut with room left";
        }
        EXPECT_EQ(payload.size() % c.escapeWidth, 0u) << "an escape was cut";
        std::string expected;
        // Dividing by the escape width gives the number of input bytes that survived; escaping
        // just that prefix again must give the same payload.
        BridgeLine::escape(std::string_view(c.payload).substr(0, payload.size() / c.escapeWidth),
                           expected);
        // A plain comparison keeps a failure from printing two huge payloads.
        EXPECT_TRUE(payload == expected);
    }

    std::string out = "ab";
    // The limit counts the whole output, including what it held before. "ab" plus "cd" makes 4
    // bytes and the six-byte escape would make 10, over 9, so two input bytes are taken. The "e"
    // would fit, but nothing after the first misfit is written. The literal is split because \x01e
    // would be read as one hex escape.
    EXPECT_EQ(BridgeLine::escape("cd\x01"
                                 "e",
                                 out, 9),
              2u)
        << out;
    EXPECT_EQ(out, "abcd");
    // From 4 bytes the escape leads to 10 and "e" to 11; the newline needs two more, 13 against a
    // limit of 12, so it stays out.
    EXPECT_EQ(BridgeLine::escape("\x01"
                                 "e\n",
                                 out, 12),
              2u)
        << out;
    EXPECT_EQ(out, "abcd\\u0001e");
}

TEST(BridgeLine, EscapesBytesNotCharacters)
{
    // The s suffix on the control-byte input keeps its leading zero byte; a plain literal would
    // end there and give an empty string.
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
        // Text already in the output must survive, since escape appends.
        std::string output = "kept:";
        BridgeLine::escape(c.input, output);
        EXPECT_EQ(output, "kept:" + c.escaped);
    }
}

TEST(BridgeLine, PadsMicrosecondsToSixDigits)
{
    // Values outside 0 to 999999 are clamped to the nearest end, so the fraction keeps six digits
    // and does not carry into the seconds.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "000000"},      {7, "000007"},       {4200, "004200"}, {120000, "120000"},
        {999999, "999999"}, {1000000, "999999"}, {-3, "000000"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(BridgeLine::paddedMicroseconds(value), text) << value;
    }
}

// Whole seconds, cut off like the part before the point in receivedAt, so a run within a single
// second still passes both bounds.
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
    // Used for the recorded inputs only; the last two cases spell out their escaped form by hand.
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
        // The listener has to exist before the run starts, or the line would go to the spool.
        FakeListener listener(home.socketPath());
        const auto before = wallSeconds();
        const auto result =
            runBridge(bridgeRun({"--event", c.channel}, home.environment(), c.input));
        const auto after = wallSeconds();

        ASSERT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output + result.errors, "");
        // Stops the test here if nothing came, because front() on an empty list is undefined.
        ASSERT_TRUE(listener.waitForConnections(1));
        const auto line = listener.connections().front();
        const auto parts = lineParts(line);
        // The time and pid in parts come from the line itself, so this proves only the rest of it;
        // the checks below tie both to the actual run.
        EXPECT_EQ(line, expectedLine(c.event, parts, false, c.payload));
        EXPECT_EQ(parts.pid, std::to_string(result.pid));
        const auto point = parts.receivedAt.find('.');
        ASSERT_NE(point, std::string::npos);
        EXPECT_EQ(parts.receivedAt.size() - point - 1, 6u);
        const auto seconds = std::stoll(parts.receivedAt.substr(0, point));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        // No spool folder means the line went to the listener alone.
        EXPECT_FALSE(std::filesystem::exists(home.spoolFolder()));
    }
}

// Where the line of one run went: whole at the listener, else in the spool (a listener that
// is slow to take a large line within the run's limit leaves it to the spool).
std::string deliveredLine(const FakeListener &listener, const BridgeHome &home)
{
    // The result is ignored on purpose: after a timeout the spool is still looked at.
    listener.waitForConnections(1, std::chrono::seconds(2));
    const auto received = listener.connections();
    // A missing final newline means the connection ended partway through the line.
    if (!received.empty() && received.front().ends_with('\n')) {
        return received.front();
    }
    const auto files = names(home.spoolFolder());
    // Anything but exactly one file gives an empty string, which fails the caller's check on the
    // line's ending.
    return files.size() == 1 ? readFile(home.spoolFolder() / files.front()) : std::string();
}

// Reading stops one byte past the cap, and the payload is cut again where its escaped form
// would pass the listener's limit; either way the line arrives, marked.
TEST(BridgeRun, CutsStandardInputAtTheCapAndMarksIt)
{
    const std::size_t cap = BridgeLine::payloadCap;
    // Letters need no escaping, so the payload is as long as the input, and the repeating alphabet
    // exposes most lost or shifted bytes.
    const auto letters = [](std::size_t size) {
        std::string input(size, '\0');
        for (std::size_t i = 0; i < input.size(); ++i) {
            input[i] = static_cast<char>('a' + i % 26);
        }
        return input;
    };
    const struct {
        const char *name;
        std::string input;
        bool truncated;
        // Zero together with truncated means the length is not predicted, and the test checks the
        // payload's shape instead.
        std::size_t payloadBytes; // of the escaped payload, without the marker
    } cases[] = {
        {"empty", "", false, 0},
        {"exactly the cap", letters(cap), false, cap},
        {"one byte past the cap", letters(cap + 1), true, cap},
        {"100 MB", letters(100 * 1000 * 1000), true, cap},
        {"a cap of control bytes", std::string(cap, '\x1f'), true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeHome home;
        FakeListener listener(home.socketPath());
        // Standard input is a file, not a pipe the test feeds: on a busy machine a feeding
        // thread can fall silent for the run's whole 50 ms, and the run then sends nothing.
        auto run = bridgeRun({"--event", "hook"}, home.environment());
        run.inputFile = (home.root() / "input").string();
        writeFile(run.inputFile, c.input);
        const auto result = runBridge(run);
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);

        const auto line = deliveredLine(listener, home);
        ASSERT_TRUE(line.ends_with("\"}\n"))
            << line.substr(0, 100) << " elapsed " << result.elapsed.count() << " connections "
            << listener.connections().size() << " spool " << names(home.spoolFolder()).size();
        EXPECT_LE(line.size(), BridgeLine::maximumLineBytes);
        const auto parts = lineParts(line);
        const auto marker = c.truncated ? std::string(BridgeLine::truncationMarker) : "";
        if (c.payloadBytes > 0 || !c.truncated) {
            EXPECT_TRUE(line == expectedLine("hook", parts, c.truncated,
                                             c.input.substr(0, c.payloadBytes) + marker))
                << line.substr(0, 160);
        } else {
            // Where the cut falls depends on the length of the other fields, so only the head, the
            // last whole escape with its marker, and a length divisible by six are checked.
            const auto start = line.find(R"("payload":")") + 11;
            const auto payload = line.substr(start, line.size() - start - 3);
            EXPECT_TRUE(line.starts_with(expectedLine("hook", parts, true, "").substr(0, start)));
            EXPECT_TRUE(payload.ends_with("\\u001f" + marker)) << payload.substr(0, 40);
            EXPECT_EQ((payload.size() - marker.size()) % 6, 0u);
        }
    }
}

} // namespace
} // namespace morvane::test
