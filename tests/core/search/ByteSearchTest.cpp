#include "core/search/ByteSearch.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

using morvane::search::containsBytes;
using morvane::search::findBytes;

TEST(ByteSearch, AgreesWithPlainFindAtEveryLengthAndPosition)
{
    // A two-letter alphabet makes first-and-last-byte candidates that fail in the
    // middle common; lengths around the 16-byte blocks cover the block edges.
    std::mt19937 random(7);
    for (std::size_t n = 0; n <= 70; ++n) {
        for (std::size_t k = 1; k <= 20; ++k) {
            for (int trial = 0; trial < 8; ++trial) {
                std::string haystack(n, 'a');
                std::string needle(k, 'a');
                for (auto &c : haystack)
                    c = random() % 5 == 0 ? 'b' : 'a';
                for (auto &c : needle)
                    c = random() % 5 == 0 ? 'b' : 'a';
                ASSERT_EQ(containsBytes(haystack, needle),
                          haystack.find(needle) != std::string::npos)
                    << "haystack " << haystack << " needle " << needle;
                // The first match from any start, the start past the end included.
                const std::size_t from = random() % (n + 2);
                ASSERT_EQ(findBytes(haystack, needle, from), haystack.find(needle, from))
                    << "haystack " << haystack << " needle " << needle << " from " << from;
            }
        }
    }
}

TEST(ByteSearch, FindsMatchesAtTheVeryEndAndNeverReadsPastIt)
{
    // The haystack is a view into a larger buffer; a match just beyond its end must
    // not be seen.
    const std::string buffer = std::string(40, 'x') + "needle";
    for (std::size_t cut = 0; cut <= 6; ++cut) {
        const std::string_view haystack(buffer.data(), buffer.size() - cut);
        EXPECT_EQ(containsBytes(haystack, "needle"), cut == 0) << cut;
    }
    EXPECT_TRUE(containsBytes("abc", ""));
    EXPECT_EQ(findBytes("abc", "", 2), 2u);
    EXPECT_EQ(findBytes("abc", "", 4), std::string_view::npos);
    EXPECT_FALSE(containsBytes("", "a"));
    EXPECT_TRUE(containsBytes("caf\u00E9", "\u00E9"));
}
