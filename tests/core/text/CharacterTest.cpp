/*
 * Checks grapheme counting, prefixes and the limit test on clusters that mix with ASCII, then the
 * properties of single characters. The same table drives the counting functions, so they have to
 * agree on where a cluster ends.
 */
#include "core/text/CharacterProperties.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/Text.hpp"

using namespace morvane;

// Clusters that need more than one scalar, next to ASCII, where a shortcut could go wrong.
TEST(Graphemes, CountsClustersNextToAscii)
{
    // Some counts are easy to misjudge. A mark after a line feed stays apart, a joiner sticks to
    // the letter before it without pulling in the next, five regional indicators make two flags
    // and a single one, and the sign U+0600 joins the letter after it.
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"e\u0301x", 2},
        {"a\r\nb", 3},
        {"\r\r\n", 2},
        {"\n\u0301", 2},
        {"a\u200Db", 2},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467!", 2},
        {"\U0001F44D\U0001F3FDok", 3},
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EB", 3},
        {"\u1100\u1161\u11A8x", 2},
        {"\u0600a", 1},
        {"1\uFE0F\u20E3#", 2},
        {"a\xFF"
         "b",
         3},
    };
    for (const auto &[input, count] : cases) {
        // None of the inputs ends in something that would absorb a space, so the added one counts
        // as exactly one more cluster.
        EXPECT_EQ(text::graphemeCount(input + std::string(1, ' ')), count + 1)
            << testing::PrintToString(input);
        EXPECT_EQ(text::graphemePrefix(input, count), input);
        EXPECT_EQ(text::hasMoreGraphemesThan(input, count), false);
        EXPECT_EQ(text::hasMoreGraphemesThan(input, count - 1), true);
        // After a run of plain ASCII, which the count settles without decoding.
        const std::string afterPlain = "plain " + input;
        // "plain " adds six clusters, hence the count plus 6 and plus 5.
        EXPECT_EQ(text::hasMoreGraphemesThan(afterPlain, count + 6), false) << afterPlain;
        EXPECT_EQ(text::hasMoreGraphemesThan(afterPlain, count + 5), true) << afterPlain;
    }
}

TEST(Graphemes, ReportsCharacterPropertiesOfAnyScript)
{
    EXPECT_TRUE(text::isLetter(U'\u05E9'));
    EXPECT_FALSE(text::isLetter(U'1'));
    EXPECT_TRUE(text::isNumber(U'\u0663'));
    EXPECT_TRUE(text::isNumber(U'\u00BD'));
    EXPECT_EQ(text::wholeNumberValue(U'\u0663'), 3);
    EXPECT_FALSE(text::wholeNumberValue(U'\u00BD'));
    EXPECT_TRUE(text::isLowercase(U'\u00E9'));
    EXPECT_FALSE(text::isLowercase(U'\u00C9'));
    const std::string accented = "e\u0301\u0302z";
    // The length is in bytes: one for the letter and two for each mark, 5 in total.
    EXPECT_EQ(text::characterAt(accented, 0).length, accented.size() - 1);
    EXPECT_EQ(text::characterAt("\r\nx", 0).length, 2u);
}
