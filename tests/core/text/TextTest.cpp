/*
 * Checks the text helpers on UTF-8 strings: counting and cutting by grapheme cluster, trimming,
 * line splitting, case mapping and conversion between byte and UTF-16 offsets. Bytes, scalars,
 * UTF-16 units and clusters are four different counts of one text, and the cases are chosen so
 * that a mix-up shows.
 */
#include "core/text/Text.hpp"

#include <string>

#include <gtest/gtest.h>

using namespace morvane;

TEST(Text, CountsGraphemeClusters)
{
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\r\nb", 3},                       // CR LF is one character
        {"e\u0301", 1},                      // combining accent
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // family emoji
        {"\U0001F1EC\U0001F1E7\U0001F1EB\U0001F1F7", 2},    // two flags
        {"\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD", 4},         // Hebrew with points
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text::graphemeCount(c.text), c.count) << c.text;
    }
}

TEST(Text, PrefixAndShorteningKeepWholeCharacters)
{
    EXPECT_EQ(text::graphemePrefix("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301");
    EXPECT_EQ(text::graphemePrefix("abc", 10), "abc");
    EXPECT_EQ(text::graphemePrefix("abc", 0), "");
    // The ellipsis comes on top of the three kept characters, and text that already fits gets
    // none.
    EXPECT_EQ(text::shortened("abcdef", 3), "abc\u2026");
    EXPECT_EQ(text::shortened("abc", 3), "abc");
    EXPECT_EQ(text::shortened("\U0001F1EC\U0001F1E7\U0001F1EB\U0001F1F7", 1), "\U0001F1EC\U0001F1E7\u2026");
    EXPECT_TRUE(text::hasMoreGraphemesThan("a\u0301b", 1));
    EXPECT_FALSE(text::hasMoreGraphemesThan("a\u0301b", 2));
    // CR LF is one cluster, so this text has two although it has three bytes.
    EXPECT_FALSE(text::hasMoreGraphemesThan("a\r\n", 2));
    EXPECT_TRUE(text::hasMoreGraphemesThan("abc\u0301", 2));
    // The mark belongs to the b, so the limit of two is reached but not passed; above, the c makes
    // a third cluster.
    EXPECT_FALSE(text::hasMoreGraphemesThan("ab\u0301", 2));
    EXPECT_FALSE(text::hasMoreGraphemesThan("ab\r\n", 3));
}

TEST(Text, TrimsTheTwoSets)
{
    // White space and line breaks: Zs, Zl, Zp, U+0009–U+000D, U+0085.
    EXPECT_EQ(text::trimmed(" \t\n\r\v\f\u0085\u00A0\u2028\u2029\u3000x y\u2003 "), "x y");
    EXPECT_EQ(text::trimmed(" \n "), "");
    // U+200B (zero width space) is a format character, not white space.
    EXPECT_EQ(text::trimmed("\u200Bx"), "\u200Bx");
    // Blanks: Zs and tab only.
    EXPECT_EQ(text::trimmedBlanks("\t \u00A0x\n \t"), "x\n");
    // These two trim one end only, and blanks at the other end stay.
    EXPECT_EQ(text::trimmedLeadingBlanks("  x  "), "x  ");
    EXPECT_EQ(text::trimmedTrailingBlanks("  x  "), "  x");
    // Invalid bytes are kept.
    EXPECT_EQ(text::trimmed(" \xFF "), "\xFF");
}

TEST(Text, SplitsLinesAtLineFeedOnly)
{
    using V = std::vector<std::string_view>;
    // There is one more line than there are line feeds, so empty text gives one empty line and a
    // final line feed gives an empty last one. A carriage return stays in its line.
    EXPECT_EQ(text::lines(""), V{""});
    EXPECT_EQ(text::lines("a\nb"), (V{"a", "b"}));
    EXPECT_EQ(text::lines("a\n"), (V{"a", ""}));
    EXPECT_EQ(text::lines("a\r\nb\rc"), (V{"a\r", "b\rc"}));
}

TEST(Text, NormalisesAndMapsCase)
{
    EXPECT_EQ(text::nfc("e\u0301"), "\u00E9");
    EXPECT_EQ(text::nfc("plain"), "plain");
    EXPECT_EQ(text::lowercased("ÀBC İ Σ"), "àbc i\u0307 σ");
    // Case mapping can change the length: one sharp s becomes two letters.
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::lowercased("ASCII Only"), "ascii only");
}

TEST(Text, ConvertsUtf16Offsets)
{
    const std::string s = "a\u00E9\U0001F600b"; // 1 + 2 + 4 + 1 bytes; 1 + 1 + 2 + 1 units
    EXPECT_EQ(text::utf16Length(s), 5u);
    EXPECT_EQ(text::utf16Offset(s, 0), 0u);
    // The first 3 bytes hold a and é, which are 2 units. The emoji adds 4 bytes but 2 units, so
    // byte 7 is unit 4.
    EXPECT_EQ(text::utf16Offset(s, 3), 2u);
    EXPECT_EQ(text::utf16Offset(s, 7), 4u);
    // Offsets past the end are held to the length of the text, in both directions.
    EXPECT_EQ(text::utf16Offset(s, 100), 5u);
    EXPECT_EQ(text::byteOffset(s, 2), 3u);
    EXPECT_EQ(text::byteOffset(s, 3), 3u); // inside the surrogate pair: its start
    EXPECT_EQ(text::byteOffset(s, 4), 7u);
    EXPECT_EQ(text::byteOffset(s, 99), s.size());
}

TEST(Text, ValidatesUtf8)
{
    EXPECT_TRUE(text::isValidUtf8("h\u00E9llo \U0001F600"));
    EXPECT_FALSE(text::isValidUtf8("\xC3"));
    EXPECT_FALSE(text::isValidUtf8("\xED\xA0\x80")); // encoded surrogate
    // Six or more bytes can be few scalars: here 1 + 2 + 4 bytes make 3.
    EXPECT_EQ(text::scalarCount("a\u00E9\U0001F600"), 3u);
}
