/*
 * Checks that matches come back as byte ranges into the searched text, and that flags, replacement
 * and pattern errors behave as callers expect.
 */
#include "core/text/Regex.hpp"

#include <gtest/gtest.h>

using morvane::text::Regex;

TEST(Regex, ReportsByteOffsetsOfMatchesAndGroups)
{
    const Regex regex(R"((\w+)@(\w+)?\.com)");
    const std::string text = "\u00E9 bob@mail.com and al@.com";
    const auto matches = regex.allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].whole.in(text), "bob@mail.com");
    EXPECT_EQ(matches[0].group(1)->in(text), "bob");
    EXPECT_EQ(matches[1].group(1)->in(text), "al");
    // A group that took no part in the match is empty as an optional, not a zero-length range.
    EXPECT_FALSE(matches[1].group(2).has_value());
}

TEST(Regex, HonoursFlagsAndAnchors)
{
    EXPECT_TRUE(Regex("^abc$", Regex::CaseInsensitive).fullMatch("ABC"));
    EXPECT_FALSE(Regex("^b$").search("a\nb"));
    EXPECT_TRUE(Regex("^b$", Regex::Multiline).search("a\nb"));
    EXPECT_TRUE(Regex("a.b", Regex::DotAll).search("a\nb"));
    EXPECT_EQ(Regex("\\d").countMatches("a1b22"), 3u);
    EXPECT_EQ(Regex("(\\d+)").replaceAll("a1b22", "<$1>"), "a<1>b<22>");
    // The search starts at byte 2, but the result still counts from the start of the text.
    EXPECT_EQ(Regex("b").firstMatch("abcb", 2)->whole.begin, 3u);
}

TEST(Regex, RejectsInvalidPatterns)
{
    EXPECT_FALSE(Regex::tryCompile("(unclosed").has_value());
    EXPECT_THROW(Regex("[z-a]"), morvane::text::RegexError);
}
