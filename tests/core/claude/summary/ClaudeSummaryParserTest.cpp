/*
 * Feeds whole answers to ClaudeSummaryParser::parse and checks which come back as fields and which
 * as an empty optional. answer() builds the JSON around a goal, so a case varies only the goal or
 * what follows the fixed progress and nextStep. Two tables then drive the parser, one on accept or
 * reject alone, one on how a blocker is read. Each row carries its name or its JSON into the
 * failure message.
 */
#include "core/claude/summary/ClaudeSummaryParser.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace claude_summary_parser_test {

using namespace morvane;

namespace {

// goal goes in as raw JSON, so a caller writes the quotes itself and can also pass 42 for a value
// of the wrong type. extra must start with its own comma, or be empty to leave the blocker out.
std::string answer(const std::string &goal, const std::string &extra = R"(, "blocker": null)")
{
    return R"({"goal": )" + goal + R"(, "progress": "Tests pass.", "nextStep": "Ship it.")" +
           extra + "}";
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

} // namespace

TEST(ClaudeSummaryParser, ReadsTheObjectOutOfItsPackaging)
{
    const auto fields = ClaudeSummaryParser::parse(
        "Here is the summary.\n```json\n" + answer(R"("  Add the checkout page.  ")") + "\n```\n");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (ClaudeSummaryFields{"Add the checkout page.", "Tests pass.", "Ship it.",
                                            std::nullopt}));
    // Brackets of an array lie outside the span that is read.
    EXPECT_TRUE(ClaudeSummaryParser::parse("[" + answer(R"("Goal.")") + "]"));
}

TEST(ClaudeSummaryParser, RejectsEveryUnusableAnswer)
{
    const std::string limit(140, 'a');
    struct Case {
        const char *name;
        std::string text;
        bool accepted;
    };
    // Length and emptiness are judged after trimming: 140 letters among three spaces pass, 141
    // letters fail. A second sentence shows as a stop or question mark, then a space, then a
    // capital, which is why 2.1.3, a lower-case follower and e.g.Foo pass.
    const Case cases[] = {
        {"no braces", "The session adds a page.", false},
        {"closing brace first", "} {", false},
        {"two objects", answer(R"("A.")") + " " + answer(R"("B.")"), false},
        {"extra key", answer(R"("A.")", R"(, "note": "")"), false},
        {"key in another case", answer(R"("A.")", R"(, "Blocker": null)"), false},
        {"goal missing", R"({"progress": "P.", "nextStep": "N."})", false},
        {"next step missing", R"({"goal": "G.", "progress": "P."})", false},
        {"goal not text", answer("42"), false},
        {"goal empty after trimming", answer(R"("   ")"), false},
        {"140 characters", answer(quoted(limit)), true},
        {"140 characters within spaces", answer(quoted("  " + limit + " ")), true},
        {"141 characters", answer(quoted(limit + "a")), false},
        {"140 characters of two scalars each", answer(quoted([] {
             // 280 code points and 420 bytes, but 140 characters: a limit on either of the other
             // counts would reject this goal.
             std::string s;
             for (int i = 0; i < 140; ++i)
                 s += "e\u0301";
             return s;
         }())),
         true},
        {"two sentences", answer(R"("Added the page. Tests pass now.")"), false},
        {"question then capital", answer(R"("Why? Nobody knows.")"), false},
        {"version number", answer(R"("Upgraded to 2.1.3 today.")"), true},
        {"stop then lower case", answer(R"("Fixed the bug. then moved on")"), true},
        {"stop then capital without space", answer(R"("See e.g.Foo here")"), true},
        {"escaped line feed", answer(R"("First line\nsecond line")"), false},
        {"line separator", answer("\"One\u2028two\""), false},
        {"trailing line feed is trimmed", answer(R"("Goal.\n")"), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeSummaryParser::parse(c.text).has_value(), c.accepted) << c.name;
    }
}

TEST(ClaudeSummaryParser, ReadsTheBlocker)
{
    struct Case {
        const char *json;
        // A bare nullopt empties the outer optional, while optional<string>() fills it with an
        // empty inner one: accepted, without a blocker. Swapping them would turn an expected
        // rejection into an expected success.
        std::optional<std::optional<std::string>> blocker; // outer absent: rejected
    };
    const Case cases[] = {
        {"", std::optional<std::string>()},
        {R"(, "blocker": null)", std::optional<std::string>()},
        {R"(, "blocker": "")", std::optional<std::string>()},
        {R"(, "blocker": "  NONE ")", std::optional<std::string>()},
        {R"(, "blocker": "N/A")", std::optional<std::string>()},
        {R"(, "blocker": "Null")", std::optional<std::string>()},
        {R"(, "blocker": "-")", std::optional<std::string>()},
        {", \"blocker\": \"\u2014\"", std::optional<std::string>()},
        {R"(, "blocker": "nothing")", std::optional<std::string>("nothing")},
        {R"(, "blocker": " Waiting on the API key. ")",
         std::optional<std::string>("Waiting on the API key.")},
        {R"(, "blocker": 3)", std::nullopt},
        {R"(, "blocker": false)", std::nullopt},
        {R"(, "blocker": "Two things. Both bad.")", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto fields = ClaudeSummaryParser::parse(answer(R"("G.")", c.json));
        ASSERT_EQ(fields.has_value(), c.blocker.has_value()) << c.json;
        // A rejection that was expected also gets past the assertion above, and it has no fields
        // to read.
        if (fields) {
            EXPECT_EQ(fields->blocker, *c.blocker) << c.json;
        }
    }
}

} // namespace claude_summary_parser_test
