/*
 * Exercises the path from spool text to raw events and back. Reading splits the text into lines,
 * parses each as a JSON envelope, and either yields an event or adds to a count of failed lines;
 * blank lines do neither. Envelope members other than the payload are read leniently, so a bad one
 * falls back to a default and the event is kept. Most tests build a line with envelope() and look
 * at one field of the result. The last goes the other way, writing events as lines and reading
 * them back.
 */
#include "core/claude/ingest/ClaudeSpoolReader.hpp"

#include <gtest/gtest.h>

#include "core/shared/Date.hpp"

namespace morvane {
namespace {

using Channel = ClaudeRawEvent::Channel;

// The fallback receipt time, passed in rather than taken from a clock so results are repeatable.
// It differs from the receivedAt values in the tables, which makes a fallback visible.
const Date now = *dateFromSeconds1970(1'000'000);

// An envelope line whose payload is the given JSON value, with the keys given as the
// raw text of further members.
std::string envelope(std::string_view members, std::string_view payload = R"("{}")")
{
    std::string line = R"({"v":1,)";
    line += members;
    // Without members the comma must be left out, or the line would not be valid JSON and would
    // fail for the wrong reason.
    if (!members.empty()) {
        line += ',';
    }
    line += R"("payload":)";
    line += payload;
    line += '}';
    return line;
}

// Records a failure if the line is refused, then returns a default event so that the caller's
// table can go on to its next case.
ClaudeRawEvent parsed(const std::string &line)
{
    auto event = ClaudeSpoolReader::parse(line, now);
    EXPECT_TRUE(event.has_value()) << line;
    return event.value_or(ClaudeRawEvent{});
}

// Builds empty arrays one inside another, depth levels deep: nested(2) is "[[]]".
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ClaudeSpoolReader, ReadsTheLineTheBridgeWrites)
{
    const std::string line =
        R"({"v":1,"event":"hook","receivedAt":812.250000,"pid":77,"bridgeVersion":"1",)"
        R"("truncated":false,"payload":"{\"session_id\":\"s-1\",\"hook_event_name\":\"Stop\"}"})";
    // The payload is JSON held as text inside JSON, so reading takes off one layer of escaping and
    // keeps the inner text as it is.
    const auto reading = ClaudeSpoolReader::read(line + "\n", now);
    ASSERT_EQ(reading.events.size(), 1u);
    EXPECT_EQ(reading.failedLines, 0);
    const ClaudeRawEvent expected{*dateFromSeconds1970(812.25),
                                  Channel::hook,
                                  R"({"session_id":"s-1","hook_event_name":"Stop"})",
                                  77,
                                  "1",
                                  false,
                                  {}};
    EXPECT_EQ(reading.events.front(), expected);
}

// A line fails when it is not a JSON object or has no payload that is text or an object.
// Surrounding spaces and tabs do no harm. In the last case the line break cuts one object into two
// broken halves, which counts as two failures.
TEST(ClaudeSpoolReader, CountsUnusableLinesAndSkipsBlankOnes)
{
    const struct {
        std::string text;
        std::size_t events;
        std::int64_t failed;
    } cases[] = {
        {"", 0, 0},
        {"\n \n\t\n\n", 0, 0},
        {envelope("") + "\nnot json\n" + envelope(""), 2, 1},
        {"[1,2]\n\"text\"\n42\nnull", 0, 4},
        {envelope("", "[1]") + "\n" + envelope("", "3") + "\n" + envelope("", "null"), 0, 3},
        {R"({"v":1,"event":"hook"})", 0, 1}, // no payload at all
        {"   " + envelope("") + "\t", 1, 0},
        // Lines ending in CR LF are lines of their own, not one piece.
        {envelope("") + "\r\n" + envelope("") + "\r\n" + envelope(""), 3, 0},
        {"{\"v\":1,\"payload\":\"{}\"\r\n}", 0, 2}, // a line break is never inside a line
    };
    for (const auto &c : cases) {
        const auto reading = ClaudeSpoolReader::read(c.text, now);
        EXPECT_EQ(reading.events.size(), c.events) << c.text;
        EXPECT_EQ(reading.failedLines, c.failed) << c.text;
    }
}

TEST(ClaudeSpoolReader, KeepsLineOrder)
{
    // The broken line between the two good ones is counted and passed over; it does not end the
    // reading.
    const auto reading = ClaudeSpoolReader::read(
        envelope(R"("pid":1)") + "\n{oops\n" + envelope(R"("pid":2)") + "\n", now);
    ASSERT_EQ(reading.events.size(), 2u);
    EXPECT_EQ(reading.events[0].pid, 1);
    EXPECT_EQ(reading.events[1].pid, 2);
    EXPECT_EQ(reading.failedLines, 1);
}

// An unrecognised, non-text or missing channel word still gives an event, with the channel
// unknown, so parsed() succeeds in every row.
TEST(ClaudeSpoolReader, ReadsTheChannelWordOnlyFromText)
{
    const struct {
        std::string member;
        Channel expected;
    } cases[] = {
        {R"("event":"HOOK")", Channel::hook},
        {R"("event":"statusline")", Channel::statusLine},
        {R"("event":"Status_Line")", Channel::statusLine},
        {R"("event":"statusbar")", Channel::unknown},
        {R"("event":7)", Channel::unknown},
        {R"("other":"hook")", Channel::unknown},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed(envelope(c.member)).channel, c.expected) << c.member;
    }
}

// Numbers and numeric text are both taken, and a time before 1970 such as -2 is valid. The text
// must be a number from end to end: one space before or after it, or a decimal comma, brings the
// fallback.
TEST(ClaudeSpoolReader, TakesTheReceiptTimeFromTheEnvelopeOrFallsBackToNow)
{
    const struct {
        std::string member;
        Date expected;
    } cases[] = {
        {R"("receivedAt":812.5)", *dateFromSeconds1970(812.5)},
        {R"("receivedAt":"812.5")", *dateFromSeconds1970(812.5)},
        {R"("receivedAt":"+812.5")", *dateFromSeconds1970(812.5)},
        {R"("receivedAt":"1e2")", *dateFromSeconds1970(100)},
        {R"("receivedAt":-2)", *dateFromSeconds1970(-2)},
        {R"("receivedAt":" 812.5")", now},
        {R"("receivedAt":"812.5 ")", now},
        {R"("receivedAt":"1e999")", now},
        {R"("receivedAt":"inf")", now},
        {R"("receivedAt":"nan")", now},
        {R"("receivedAt":"812,5")", now},
        {R"("receivedAt":1e300)", now}, // finite, but no representable date
        {R"("receivedAt":true)", now},
        {R"("receivedAt":null)", now},
        {R"("other":1)", now},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed(envelope(c.member)).receivedAt, c.expected) << c.member;
    }
}

// A numeric pid loses its fraction towards zero, so -12.9 gives -12. Text must be a whole number,
// so "12.9" is refused although 12.9 is accepted. Values that do not fit in signed 64 bits are
// absent, and the event itself survives.
TEST(ClaudeSpoolReader, CoercesPidAndBridgeVersion)
{
    const struct {
        std::string member;
        std::optional<std::int64_t> pid;
    } pids[] = {
        {R"("pid":77)", 77},
        {R"("pid":"42")", 42},
        {R"("pid":"+42")", 42},
        {R"("pid":"-42")", -42},
        {R"("pid":12.9)", 12},
        {R"("pid":-12.9)", -12},
        {R"("pid":"4 2")", std::nullopt},
        {R"("pid":"42abc")", std::nullopt},
        {R"("pid":"")", std::nullopt},
        {R"("pid":"12.9")", std::nullopt},
        {R"("pid":"99999999999999999999")", std::nullopt},
        {R"("pid":18446744073709551615)", std::nullopt},
        {R"("pid":1e30)", std::nullopt},
        {R"("pid":true)", std::nullopt},
    };
    for (const auto &c : pids) {
        EXPECT_EQ(parsed(envelope(c.member)).pid, c.pid) << c.member;
    }

    // Numbers become text, and 9007199254740993, which is 2^53 + 1, keeps its last digit, so it
    // does not pass through a double. Booleans and objects give no version.
    const struct {
        std::string member;
        std::optional<std::string> version;
    } versions[] = {
        {R"("bridgeVersion":"1")", "1"},
        {R"("bridgeVersion":2)", "2"},
        {R"("bridgeVersion":2.5)", "2.5"},
        {R"("bridgeVersion":false)", std::nullopt},
        {R"("bridgeVersion":9007199254740993)", "9007199254740993"},
        {R"("bridgeVersion":{})", std::nullopt},
        {R"("other":2)", std::nullopt},
    };
    for (const auto &c : versions) {
        EXPECT_EQ(parsed(envelope(c.member)).bridgeVersion, c.version) << c.member;
    }
}

// Text is compared without regard to case, and unknown words count as false. Numbers are judged by
// their whole part: 3 is true, but 0.5 becomes 0 and is false.
TEST(ClaudeSpoolReader, CoercesTheTruncatedFlag)
{
    const struct {
        std::string member;
        bool expected;
    } cases[] = {
        {R"("truncated":true)", true},     {R"("truncated":false)", false},
        {R"("truncated":"YES")", true},    {R"("truncated":"True")", true},
        {R"("truncated":"1")", true},      {R"("truncated":"No")", false},
        {R"("truncated":"maybe")", false}, {R"("truncated":3)", true},
        {R"("truncated":0)", false},       {R"("truncated":0.5)", false},
        {R"("truncated":null)", false},    {R"("other":true)", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed(envelope(c.member)).truncated, c.expected) << c.member;
    }
}

TEST(ClaudeSpoolReader, TakesThePayloadAsTextOrAsAnObject)
{
    // An object payload is turned back into compact text with its keys sorted, so "b" before "a"
    // in the line comes out as "a" before "b". A text payload is passed on unchanged, even if it
    // is not JSON.
    EXPECT_EQ(parsed(envelope("", R"({"b":[1,2],"a":"x y"})")).payloadJSON,
              R"({"a":"x y","b":[1,2]})");
    EXPECT_EQ(parsed(envelope("", R"("not json at all")")).payloadJSON, "not json at all");

    // A payload the bridge had to cut still makes a raw event; decoding judges it.
    const auto cut = parsed(
        envelope(R"("truncated":true)", R"("{\"session_id\":\"s…[morvane-bridge: truncated]")"));
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.payloadJSON, "{\"session_id\":\"s…[morvane-bridge: truncated]");
}

TEST(ClaudeSpoolReader, ReplacesInvalidUtf8InsteadOfLosingTheLine)
{
    // The byte 0xFF cannot occur in UTF-8, and the event carries U+FFFD in its place. The literal
    // is split after \xFF because a hex escape takes in further hex digits, and the next letter is
    // "b".
    const auto event = parsed(envelope("", "\"{\\\"prompt\\\":\\\"a\xFF"
                                           "b\\\"}\""));
    EXPECT_EQ(event.payloadJSON, "{\"prompt\":\"a\uFFFD"
                                 "b\"}");
}

// Depth is counted from the payload itself, not from the envelope around it. As an object, its own
// braces are the first level, so 511 arrays inside reach 512. As text, the brackets within the
// string are counted, although the envelope's parser sees only a string there. The 100,000-level
// samples must come back as failed lines and not exhaust the stack.
TEST(ClaudeSpoolReader, CountsPayloadsNestedDeeperThan512LevelsAsCorrupt)
{
    const struct {
        std::string payload;
        bool accepted;
    } cases[] = {
        {"{\"a\":" + nested(511) + "}", true},  // 512 levels as an object
        {"{\"a\":" + nested(512) + "}", false}, // 513
        {"\"" + nested(512) + "\"", true},      // 512 levels as text
        {"\"" + nested(513) + "\"", false},     {"\"" + nested(100'000) + "\"", false},
    };
    for (const auto &c : cases) {
        const auto reading = ClaudeSpoolReader::read(envelope("", c.payload), now);
        EXPECT_EQ(reading.events.size(), c.accepted ? 1u : 0u) << c.payload.size();
        EXPECT_EQ(reading.failedLines, c.accepted ? 0 : 1) << c.payload.size();
    }
    // Deep nesting elsewhere in the envelope fails the line the same way.
    EXPECT_EQ(ClaudeSpoolReader::read(envelope("\"x\":" + nested(100'000)), now).failedLines, 1);
}

TEST(ClaudeSpoolReader, WritesLinesThatReadBackAsTheSameEvent)
{
    using namespace std::chrono;
    const auto at = [](std::int64_t ns) {
        return Date(duration_cast<Clock::duration>(nanoseconds(ns)));
    };
    // The negative times are 1.5 and 0.5 seconds before 1970. The second has a whole part of zero,
    // so a writer that formats seconds and fraction separately could lose its sign. The cases also
    // cover absent and negative pids, an absent version and a set truncated flag.
    const struct {
        ClaudeRawEvent event;
    } cases[] = {
        // A bridge line's microseconds, and a time read from a line a microsecond short of
        // the next second, whose whole second the dedupe keys use.
        {{at(1'765'540'800'123'456'000),
          Channel::hook,
          R"({"session_id":"s-1","prompt":"a \"quoted\" café\n"})",
          77,
          "1",
          false,
          {}}},
        {{*dateFromSeconds1970(1'765'540'800.999999),
          Channel::statusLine,
          R"({"model":{"id":"x"}})",
          std::nullopt,
          std::nullopt,
          true,
          {}}},
        {{at(-1'500'000'000), Channel::unknown, "{}", -3, "2.0", false, {}}},
        {{at(-500'000'000), Channel::hook, "{}", std::nullopt, std::nullopt, false, {}}},
    };
    std::string file;
    for (const auto &c : cases) {
        const auto line = ClaudeSpoolReader::line(c.event);
        ASSERT_TRUE(line.ends_with('\n'));
        // The only line break may be the final one, because reading splits on line breaks and
        // would take a further one as the start of another line.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line per event";
        EXPECT_EQ(ClaudeSpoolReader::parse(line, now), c.event) << line;
        file += line;
    }
    // Lines simply joined together must read as one file, since each brings its own ending.
    const auto reading = ClaudeSpoolReader::read(file, now);
    ASSERT_EQ(reading.events.size(), std::size(cases));
    EXPECT_EQ(reading.failedLines, 0);
}

} // namespace
} // namespace morvane
