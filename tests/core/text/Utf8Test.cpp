#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Utf8, ReplacesEachIllFormedSubpartAndKeepsValidText)
{
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"plain caf\u00E9 \U0001F600", "plain caf\u00E9 \U0001F600"},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"\xC3", "\uFFFD"}, // cut two-byte sequence at the end
        {"\xE2\x82"
         "x",
         "\uFFFD"
         "x"},                                  // one maximal subpart, one replacement
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate is three subparts
        {"\xF0\x9F\x98\x80\x80", "\U0001F600\uFFFD"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text::replacingInvalidUtf8(c.input), c.expected) << c.input;
    }
}

} // namespace
} // namespace morvane
