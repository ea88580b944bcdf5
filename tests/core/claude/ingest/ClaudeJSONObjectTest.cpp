/*
 * Checks the lenient reading of JSON members, where each accessor converts what it reasonably can
 * and answers nothing for the rest. Most tests wrap a single value under the key "k" and compare
 * one accessor's result with a table. The remainder cover the lifetime of inner objects and what
 * parse refuses.
 */
#include "core/claude/ingest/ClaudeJSONObject.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Reports a failed parse but still returns an empty object, so the caller's own check runs without
// reading an empty optional.
ClaudeJSONObject objectOf(const std::string &text)
{
    auto object = ClaudeJSONObject::parse(text);
    EXPECT_TRUE(object.has_value()) << text;
    return object.value_or(*ClaudeJSONObject::parse("{}"));
}

// Reads key "k" of {"k": <value>}.
ClaudeJSONObject with(const std::string &value)
{
    return objectOf(R"({"k":)" + value + "}");
}

// Whole numbers within 64 bits keep their digits, and 7.0 loses its fraction. 18446744073709551615
// goes through a double, which rounds it to 2^64, so its text ends in 6. Null, arrays and objects
// have no text.
TEST(ClaudeJSONObject, StringTakesTextNumbersAndBooleans)
{
    const struct {
        std::string value;
        std::optional<std::string> expected;
    } cases[] = {
        {R"("s-1")", "s-1"},
        {"42", "42"},
        {"-42", "-42"},
        {"9007199254740993", "9007199254740993"}, // above 2^53: digit for digit
        {"-9007199254740993", "-9007199254740993"},
        {"7.0", "7"},
        {"1.5", "1.5"},
        {"-0.25", "-0.25"},
        {"1e20", "1e+20"},
        {"true", "true"},
        {"false", "false"},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"{}", std::nullopt},
        {"18446744073709551615", "18446744073709551616"}, // beyond 64 bits: a double
    };
    for (const auto &c : cases) {
        EXPECT_EQ(with(c.value).string("k"), c.expected) << c.value;
    }
    EXPECT_EQ(with("1").string("missing"), std::nullopt);
}

// Rounds down, not towards zero: -2.5 gives -3 and the text "-0.5" gives -1. Text must be numeric
// from its first character, so " 12" is refused. Results outside 64 bits are absent instead of
// clamped.
TEST(ClaudeJSONObject, IntValueRoundsDownNumbersAndNumericText)
{
    const struct {
        std::string value;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"12", 12},
        {"2.7", 2},
        {"-2.5", -3},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"1e300", std::nullopt},
        {R"("12")", 12},
        {R"("+12")", 12},
        {R"("12.9")", 12},
        {R"("-0.5")", -1},
        {R"("1e3")", 1000},
        {R"("abc")", std::nullopt},
        {R"("true")", std::nullopt},
        {R"("")", std::nullopt},
        {R"(" 12")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("99999999999999999999")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {R"({"a":1})", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(with(c.value).intValue("k"), c.expected) << c.value;
    }
}

// "1e999" overflows a double and is refused like "inf" and "nan". Trailing characters spoil the
// whole text.
TEST(ClaudeJSONObject, DoubleValueTakesFiniteNumbersOnly)
{
    const struct {
        std::string value;
        std::optional<double> expected;
    } cases[] = {
        {"0.0056", 0.0056},
        {"3", 3.0},
        {R"("1.5")", 1.5},
        {R"("-2e-3")", -0.002},
        {R"("inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("1e999")", std::nullopt},
        {R"("1.5x")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(with(c.value).doubleValue("k"), c.expected) << c.value;
    }
}

TEST(ClaudeJSONObject, InnerObjectsOutliveTheirParent)
{
    std::optional<ClaudeJSONObject> inner;
    {
        const auto outer = objectOf(R"({"model":{"display_name":"Opus"},"cost":3})");
        // The inner object is used after outer is destroyed, so it must not depend on the parent's
        // lifetime.
        inner = outer.object("model");
        EXPECT_EQ(outer.object("cost"), std::nullopt);
    }
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->string("display_name"), "Opus");
}

TEST(ClaudeJSONObject, ParseRefusesNonObjectsAndDeepNesting)
{
    EXPECT_FALSE(ClaudeJSONObject::parse("[1]"));
    EXPECT_FALSE(ClaudeJSONObject::parse("\"text\""));
    EXPECT_FALSE(ClaudeJSONObject::parse("{\"a\":"));
    // The enclosing object counts as a level: 511 arrays make 512 levels, the deepest accepted,
    // and 512 arrays make 513.
    EXPECT_TRUE(
        ClaudeJSONObject::parse("{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}"));
    EXPECT_FALSE(
        ClaudeJSONObject::parse("{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}"));
}

} // namespace
} // namespace morvane
