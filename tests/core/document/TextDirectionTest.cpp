/*
 * Checks how writing direction is chosen for a string, a block and a whole document. The base is a
 * count of strong letters on each side that skips what stands between isolate characters.
 * DocumentDirection builds on this by wrapping code and identifiers in isolates, so only prose is
 * weighed. A block that cannot decide takes the fallback its caller passes, while a document
 * without a majority is left-to-right.
 */
#include "core/document/BidiRules.hpp"
#include "core/document/DocumentDirection.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/document/ClaudeResponseParser.hpp"

using namespace morvane;

namespace {

using I = DocumentInline;
using B = DocumentBlock;
constexpr auto ltr = TextDirection::leftToRight;
constexpr auto rtl = TextDirection::rightToLeft;

// Both words have four letters, which makes an exact tie with "abcd" in the cases below.
const std::string shalom = "\u05E9\u05DC\u05D5\u05DD"; // four Hebrew letters
const std::string salam = "\u0633\u0644\u0627\u0645";  // four Arabic letters

} // namespace

TEST(BidiRules, CountsStrongLettersOutsideIsolates)
{
    struct Case {
        std::string text;
        std::size_t leftToRight;
        std::size_t rightToLeft;
    };
    // Digits, vowel marks and emoji count for neither side, while the Arabic comma and question
    // mark count as right-to-left. In the nested case a and c sit at depth one and b at depth two;
    // only d, after both closes, is counted.
    const Case cases[] = {
        {"Hello", 5, 0},
        {shalom, 0, 4},
        {"abc123", 3, 0},
        {"\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD", 0, 4},        // points are marks
        {"\u0633\u064E\u0644\u0627\u0645 \u0661\u0662", 0, 4}, // vowel mark, Arabic-Indic digits
        {"\u060C\u061F", 0, 2},                                // Arabic comma and question mark
        {"\u03B1\u0436\u4E2D", 3, 0},                          // Greek, Cyrillic, CJK
        {"\U0001F600 !? 42", 0, 0},
        {"ab\u2066cd\u2069ef", 4, 0},
        {"\u2067a\u2068b\u2069c\u2069d", 1, 0}, // nested isolates close one by one
        {"a\u2066bc " + shalom, 1, 0},          // an unclosed isolate hides the rest
        {"\u2069ab", 2, 0},                     // a stray close changes nothing
    };
    for (const auto &c : cases) {
        const auto balance = BidiRules::strongBalance(c.text);
        EXPECT_EQ(balance.leftToRight, c.leftToRight) << c.text;
        EXPECT_EQ(balance.rightToLeft, c.rightToLeft) << c.text;
    }
}

TEST(BidiRules, DisplayIsolatesRightToLeftLines)
{
    struct Case {
        std::string label;
        std::string text;
        TextDirection direction;
    };
    // Each line is wrapped on its own in U+2067 and U+2069. A line without strong letters follows
    // the whole label: the date is wrapped under Hebrew text, but 2024 stays bare below abc. Empty
    // lines are never wrapped, and a Latin line in a right-to-left label is left as it is.
    const Case cases[] = {
        {"", "", ltr},
        {"Plain English", "Plain English", ltr},
        {shalom, "\u2067" + shalom + "\u2069", rtl},
        {"English words here\n" + shalom, "English words here\n\u2067" + shalom + "\u2069", ltr},
        {shalom + " " + shalom + "\n2024-01-02\n\nab",
         "\u2067" + shalom + " " + shalom + "\u2069\n\u20672024-01-02\u2069\n\nab", rtl},
        {"abc\n2024", "abc\n2024", ltr},
    };
    for (const auto &c : cases) {
        const auto shown = BidiRules::display(c.label);
        EXPECT_EQ(shown.text, c.text) << c.label;
        EXPECT_EQ(shown.direction, c.direction) << c.label;
    }
}

TEST(DocumentDirection, CodeAndLinksTextDoNotOutvoteTheProse)
{
    // The Latin letters in the code and the path far outnumber the Hebrew ones. With both
    // isolated, four Hebrew letters stand against the single x of the link label, so the paragraph
    // is right-to-left despite its left-to-right fallback.
    const std::vector<I> inlines{I::text(shalom + " "),
                                 I::code("someLongFunctionName()"),
                                 I::identifier(IdentifierKind::filePath, "Sources/Main.swift"),
                                 I::text(" "),
                                 I::link("https://example.org", {I::text("x")}),
                                 I::code(""),
                                 I::softBreak(),
                                 I::lineBreak()};
    // The empty code span adds no isolate pair, the link gives its label and not its destination,
    // a soft break becomes a space and a line break a line feed.
    EXPECT_EQ(DocumentDirection::directionText(inlines),
              shalom + " \u2066someLongFunctionName()\u2069\u2066Sources/Main.swift\u2069 x \n");
    EXPECT_EQ(DocumentDirection::direction(B::paragraph(inlines), ltr), rtl);
}

TEST(DocumentDirection, BlocksDecideOrTakeTheFallback)
{
    const auto paragraph = [](std::string text) {
        return B::paragraph({I::text(std::move(text))});
    };
    const auto code = B::codeBlock({std::nullopt, "let x"});
    const auto list = [](std::vector<DocumentListItem> items) {
        return B::list({false, 1, std::move(items)});
    };
    struct Case {
        const char *name;
        DocumentBlock block;
        TextDirection fallback;
        TextDirection expected;
    };
    // A code block or rule on its own is left-to-right whatever the fallback, yet inside a list
    // item or quote it is passed over: an item of code only takes the fallback. The first item
    // settles a list, so "Hi" wins over the longer Hebrew word in the second. The table is not
    // settled by totals either, as four Arabic letters in an earlier cell beat eight Latin ones.
    const Case cases[] = {
        {"tie", paragraph("abcd " + shalom), rtl, rtl},
        {"tie", paragraph("abcd " + shalom), ltr, ltr},
        {"digits heading", B::heading(2, {I::text("2024")}), rtl, rtl},
        {"code in rtl", code, rtl, ltr},
        {"rule in rtl", B::thematicBreak(), rtl, ltr},
        {"first item: code then Hebrew", list({{std::nullopt, {code, paragraph(shalom)}}}), ltr,
         rtl},
        {"first item English",
         list({{std::nullopt, {paragraph("Hi")}}, {std::nullopt, {paragraph(shalom)}}}), rtl, ltr},
        {"empty list", list({}), rtl, rtl},
        {"item of code only", list({{std::nullopt, {code}}}), rtl, rtl},
        {"quote", B::blockQuote({B::thematicBreak(), paragraph(salam)}), ltr, rtl},
        {"empty quote", B::blockQuote({}), rtl, rtl},
        {"table",
         B::table(
             {{}, {{I::text("1")}, {I::text("2")}}, {{{I::text(salam)}, {I::text("abcdefgh")}}}}),
         ltr, rtl},
        {"undecided table", B::table({{}, {{I::text("1")}}, {}}), rtl, rtl},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentDirection::direction(c.block, c.fallback), c.expected) << c.name;
    }
}

TEST(DocumentDirection, DocumentFollowsTheLetterTotals)
{
    // Here totals over the whole document decide, not the first block: ten Hebrew letters lose to
    // twenty Latin ones that come later. In the case with code and a path, only the word "and"
    // counts on the Latin side, three letters against four.
    const auto parse = ClaudeResponseParser::parse;
    EXPECT_EQ(DocumentDirection::documentDirection(ClaudeDocument::empty), ltr);
    // Ten Hebrew letters against twenty Latin ones.
    EXPECT_EQ(DocumentDirection::documentDirection(
                  parse(shalom + shalom + "\u05E9\u05DC\n\nabcdefghij abcdefghij")),
              ltr);
    // Four letters against four is a tie, which goes to left-to-right.
    EXPECT_EQ(DocumentDirection::documentDirection(parse(shalom + "\n\nabcd")), ltr);
    EXPECT_EQ(DocumentDirection::documentDirection(parse("```\n" + shalom + "\n```")), ltr);
    // Code spans, identifiers and code blocks do not count.
    EXPECT_EQ(DocumentDirection::documentDirection(
                  parse(shalom + " `git status` and Sources/App/main.swift\n\n```\nabcdefgh\n```")),
              rtl);
    // The table and the list inside the quote hold eight right-to-left letters against the four of
    // ab and cd.
    EXPECT_EQ(DocumentDirection::documentDirection(
                  parse("| " + salam + " |\n|-|\n| ab |\n\n> - " + shalom + "\n> - cd")),
              rtl);
}
