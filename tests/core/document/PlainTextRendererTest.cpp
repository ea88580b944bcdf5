/*
 * Checks the plain text made from documents and the offsets that tie sections to it. Most cases
 * start as Markdown and pass through the parser first; some documents are built by hand to fix
 * their exact shape. For offsets, DocumentSections::sections lists block ranges, and
 * PlainTextRenderer::sectioned returns the text along with one offset for each range, in the same
 * order.
 */
#include "core/document/PlainTextRenderer.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/DocumentSections.hpp"
#include "support/Fixtures.hpp"

using namespace morvane;

namespace {

using I = DocumentInline;
using B = DocumentBlock;

// Runs the parser and the renderer in turn, so a failing case may come from either of them.
std::string rendered(const std::string &markdown)
{
    return PlainTextRenderer::render(ClaudeResponseParser::parse(markdown));
}

} // namespace

TEST(PlainTextRenderer, WritesBlocksWithoutMarkup)
{
    struct Case {
        std::string markdown;
        std::string text;
    };
    // Runs of empty lines collapse to one, as in the fenced a and b. The same code inside a list
    // item keeps its three blank lines, because each carries the item's two-space indent and so is
    // not empty. A checkbox takes the place of the bullet or number, a link without a label shows
    // its destination, and rules leave no text.
    const Case cases[] = {
        {"# Title\n\nA *para*.\n\n- first\n- second\n\n> quoted **text**\n\n```sh\nls -la\n```",
         "Title\n\nA para.\n\n\u2022 first\n\u2022 second\n\n  quoted text\n\nls -la"},
        {"9. nine\n10. ten", "9. nine\n10. ten"},
        {"- [x] done\n- [ ] open\n1. [x] numbered task", "[x] done\n[ ] open\n\n[x] numbered task"},
        {"-\n- b", "\u2022 \n\u2022 b"},
        {"- a\n  - b\n\n    more\n\n  - c", "\u2022 a\n\n  \u2022 b\n\n    more\n  \u2022 c"},
        {"one  \ntwo   \nthree\nfour", "one\ntwo\nthree four"},
        {"```\na\n\n\n\nb\n```", "a\n\nb"},
        {"- ```\n  a\n\n\n\n  b\n  ```", "\u2022 a\n  \n  \n  \n  b"},
        {"[](https://x.org) and [x]()", "https://x.org and x"},
        {"---\n\n***\n", ""},
        {"> - a\n>   > b", "  \u2022 a\n\n      b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rendered(c.markdown), c.text) << c.markdown;
    }
}

TEST(PlainTextRenderer, AlignsTableColumnsByCharacters)
{
    // The first column is as wide as "apple", five characters, and two spaces part the columns, so
    // "Name" is followed by three. The right alignment asked for by --: does not move the numbers.
    EXPECT_EQ(rendered("| Name | Qty |\n|---|--:|\n| apple | 3 |\n| kiwi | 12 |"),
              "Name   Qty\napple  3\nkiwi   12");
    // Several code points, one character: padded by characters, never cut.
    EXPECT_EQ(
        rendered("| a | b |\n|-|-|\n| e\u0301e\u0301 | x |\n| \U0001F469\u200D\U0001F4BB | y |"),
        "a   b\ne\u0301e\u0301  x\n\U0001F469\u200D\U0001F4BB   y");
    // An empty header row gives an empty first line, which collapsing drops; short rows
    // pad with empty cells.
    EXPECT_EQ(PlainTextRenderer::render(ClaudeDocument{{B::table(DocumentTable{
                  {}, {{}, {}}, {{{I::text("x")}}, {{I::text("long")}, {I::text("y")}}}})}}),
              "x\nlong  y");
    // A table without any cells gives no text at all, not even a line feed.
    EXPECT_EQ(PlainTextRenderer::render(ClaudeDocument{{B::table(DocumentTable{})}}), "");
}

TEST(PlainTextRenderer, RendersTheFixtures)
{
    EXPECT_EQ(rendered(test::readFixture("markdown/nesting.md")),
              "\u2022 one\n\n  \u2022 one a\n  \u2022 one b\n\n    continued\n\u2022 two\n\n"
              "  quoted\n\n    deeper\n\n    \u2022 in a list");
    // The empty last cell in the apple row leaves no blanks at the end of its line.
    EXPECT_EQ(rendered(test::readFixture("markdown/table.md")),
              "Name   Qty  Note\napple  3\nkiwi   12   ripe");
}

TEST(DocumentSections, OneSectionPerContentBlockUnderItsHeading)
{
    const auto document = ClaudeResponseParser::parse(
        "Lead\n\n## Intro *one*\n\nFirst\n\nSecond\n\n---\n\n# Next\n\nLast");
    // Ranges are half-open block indexes. The blocks are Lead 0, Intro 1, First 2, Second 3, the
    // rule 4, Next 5 and Last 6; headings and the rule get no section of their own, and Second
    // repeats the heading above it.
    const std::vector<DocumentSection> expected{
        {{0, 1}, std::nullopt, std::nullopt},
        {{2, 3}, "Intro one", 2},
        {{3, 4}, "Intro one", 2},
        {{6, 7}, "Next", 1},
    };
    EXPECT_EQ(DocumentSections::sections(document), expected);
    // A heading title loses its line breaks and outer blanks; it may be empty.
    const auto breaks = ClaudeDocument{
        {B::heading(3, {I::text(" a"), I::lineBreak(), I::text("b ")}),
         B::paragraph({I::text("p")}), B::heading(1, {}), B::paragraph({I::text("q")})}};
    // An empty heading gives the title "", which differs from the nullopt of a block that has no
    // heading above it.
    EXPECT_EQ(DocumentSections::sections(breaks),
              (std::vector<DocumentSection>{{{1, 2}, "a b", 3}, {{3, 4}, "", 1}}));
}

TEST(PlainTextRenderer, SectionedTextPointsAtEachSectionsFirstLine)
{
    const auto document = ClaudeResponseParser::parse(
        "Lead \u00E9\u0301\n\n## Intro\n\nFirst\n\nSecond\n\n---\n\n# Next\n\nLast");
    const auto sections = DocumentSections::sections(document);
    // Lead and its accented letter take 6 characters, and two line feeds follow, so Intro starts
    // at 8. Its 5 characters and two more line feeds put First at 15, Second at 22, Next at 30 and
    // Last at 36.
    const auto result = PlainTextRenderer::sectioned(document, sections);
    EXPECT_EQ(result.text, PlainTextRenderer::render(document));
    EXPECT_EQ(result.text, "Lead \u00E9\u0301\n\nIntro\n\nFirst\n\nSecond\n\nNext\n\nLast");
    // "Lead é́" is six characters; offsets count characters, not bytes.
    EXPECT_EQ(result.offsets, (std::vector<std::size_t>{0, 15, 22, 36}));

    // A section past the end of the document, and one on a heading that starts the text.
    const auto headed = ClaudeResponseParser::parse("# Top\n\nBody");
    const auto more = PlainTextRenderer::sectioned(
        headed, {{{0, 1}, std::nullopt, std::nullopt}, {{1, 2}, "Top", 1}, {{9, 10}, "x", 1}});
    EXPECT_EQ(more.text, "Top\n\nBody");
    // The range past the end still gets an entry, 0, so offsets line up with the sections passed
    // in.
    EXPECT_EQ(more.offsets, (std::vector<std::size_t>{0, 5, 0}));

    // A block without text (a rule) records the lines kept so far; offsets never pass the end.
    const auto trailingRule = ClaudeResponseParser::parse("Body\n\n---");
    // The rule adds nothing after the four characters of "Body", so its offset is 4, the end of
    // the text.
    EXPECT_EQ(
        PlainTextRenderer::sectioned(trailingRule, {{{1, 2}, std::nullopt, std::nullopt}}).offsets,
        (std::vector<std::size_t>{4}));
}
