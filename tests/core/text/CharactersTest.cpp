#include "core/text/CharacterProperties.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Text.hpp"

using namespace morvane;

namespace {

// Boundaries as the whole-text break iteration behind graphemePrefix finds them.
std::vector<bool> referenceFlags(std::string_view text)
{
    std::vector<bool> flags(text.size() + 1, false);
    flags[0] = true;
    std::size_t offset = 0;
    while (offset < text.size()) {
        offset += text::graphemePrefix(text.substr(offset), 1).size();
        flags[offset] = true;
    }
    return flags;
}

} // namespace

TEST(Characters, BoundaryFlagsAgreeWithWholeTextBreakIteration)
{
    const std::string texts[] = {
        "",
        "plain ascii\r\nwith CR LF\n\r",
        "e\xCC\x81x",            // e + combining acute
        "ab\xCC\x81\xCC\x82 cd", // two marks on one letter
        "\xD8\x80"
        "a1",                                 // prepend sign before ASCII
        "x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", // thumbs up + skin tone
        "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", // two flags
        "a\xE2\x80\x8D"
        "b",            // ZWJ between letters
        "\r\xCC\x81\n", // mark after CR
        "caf\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\nok",
    };
    for (const auto &text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(text::graphemeBoundaryFlags(text), referenceFlags(text));
    }
}

TEST(Characters, TellsUpperCase)
{
    EXPECT_TRUE(text::isUppercase(U'Q'));
    EXPECT_TRUE(text::isUppercase(U'\u00C9'));
    EXPECT_FALSE(text::isUppercase(U'\u00E9'));
    EXPECT_FALSE(text::isUppercase(U'$'));
}
