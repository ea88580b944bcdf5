#include "core/document/ClaudeResponseParser.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentDump.hpp"
#include "support/Fixtures.hpp"

using namespace morvane;
using test::dump;

namespace {

struct Case {
    const char *markdown;
    const char *expected;
};

void expectDumps(const std::vector<Case> &cases)
{
    for (const auto &c : cases) {
        EXPECT_EQ(dump(ClaudeResponseParser::parse(c.markdown)), c.expected) << c.markdown;
    }
}

} // namespace

TEST(ClaudeResponseParser, BlankTextGivesTheEmptyDocument)
{
    EXPECT_EQ(ClaudeResponseParser::parse(""), ClaudeDocument::empty);
    EXPECT_EQ(ClaudeResponseParser::parse(" \t\n\n  \n"), ClaudeDocument::empty);
}

TEST(ClaudeResponseParser, HeadingsAndLeadInBoldRunsNameSections)
{
    EXPECT_EQ(dump(ClaudeResponseParser::parse(test::readFixture("markdown/report.md"))),
              "heading(1,fixed)[\"Fixed\"] "
              "paragraph[\"The crash on start-up is gone.\"] "
              "heading(2,nextSteps)[code\"Next steps\"] "
              "paragraph(nextSteps)[strong[\"Next steps:\"], \" ship it.\"] "
              "paragraph[em[\"Next steps:\"], \" not a label.\"] "
              "paragraph[\"Then \", strong[\"Next steps\"], \" is not one either.\"] "
              "list[item(x)[paragraph[\"reproduce\"]], item( )[paragraph[\"release\"]], "
              "item[paragraph[\"plain item\"]]] "
              "list(ordered 7)[item[paragraph[\"seventh\"]], item[paragraph[\"eighth\"]]] "
              "code(swift build)\"let x = 1\"");
    expectDumps({
        {"###### fixed", "heading(6,fixed)[\"fixed\"]"},
        {"# Fixedness", "heading(1)[\"Fixedness\"]"},
    });
}

TEST(ClaudeResponseParser, NestsListsAndQuotes)
{
    EXPECT_EQ(dump(ClaudeResponseParser::parse(test::readFixture("markdown/nesting.md"))),
              "list[item[paragraph[\"one\"] list[item[paragraph[\"one a\"]], "
              "item[paragraph[\"one b\"] paragraph[\"continued\"]]]], item[paragraph[\"two\"]]] "
              "quote[paragraph[\"quoted\"] quote[paragraph[\"deeper\"] "
              "list[item[paragraph[\"in a list\"]]]]]");
}

TEST(ClaudeResponseParser, TablesKeepAlignmentsAndHeaderWidth)
{
    // Short rows are filled with empty cells, long rows lose the excess.
    EXPECT_EQ(dump(ClaudeResponseParser::parse(test::readFixture("markdown/table.md"))),
              "table(leading,trailing,center)[\"Name\" | \"Qty\" | \"Note\" / "
              "\"apple\" | \"3\" |  / \"kiwi\" | \"12\" | \"ripe\"]");
    expectDumps({
        {"| | |\n|-|-|\n| x | y |", "table(none,none)[ |  / \"x\" | \"y\"]"},
        {"| a |\n|---|\n| **b** `c` |", "table(none)[\"a\" / strong[\"b\"], \" \", code\"c\"]"},
    });
}

// The parser library's tables take time quadratic in a row's cells: a row wider than any real
// table is refused before parsing and reads as a paragraph.
TEST(ClaudeResponseParser, RefusesTableRowsOfMoreThanAThousandCells)
{
    const auto table = [](std::size_t columns) {
        std::string header = "|";
        std::string delimiter = "|";
        std::string row = "|";
        for (std::size_t i = 0; i < columns; ++i) {
            header += " h |";
            delimiter += "---|";
            row += " c |";
        }
        return header + "\n" + delimiter + "\n" + row + "\n";
    };
    const auto kept = dump(ClaudeResponseParser::parse(table(1000)));
    EXPECT_TRUE(kept.starts_with("table(")) << kept.substr(0, 80);
    for (const std::size_t columns : {1001u, 40000u}) {
        const auto refused = dump(ClaudeResponseParser::parse(table(columns)));
        EXPECT_TRUE(refused.starts_with("paragraph[\"| h | h |")) << refused.substr(0, 80);
        EXPECT_EQ(refused.find("table("), std::string::npos);
    }
    // A wide row below a normal table refuses the table too.
    const auto below =
        dump(ClaudeResponseParser::parse("| a |\n|---|\n| b |\n\n" + std::string(2000, '|')));
    EXPECT_EQ(below.find("table("), std::string::npos) << below.substr(0, 80);
}

TEST(ClaudeResponseParser, CodeBlocksKeepTheirInfoStringAndLoseTrailingLineFeeds)
{
    expectDumps({
        {"```JSON {.x}\n{}\n```", "code(JSON {.x})\"{}\""},
        {"```\nplain\n```", "code\"plain\""},
        {"    indented\n", "code\"indented\""},
        {"```\na\n\nb  \n\n\n```", "code\"a\\n\\nb  \""},
        {"<div>\nhi\n</div>\n", "code(html)\"<div>\\nhi\\n</div>\""},
    });
}

TEST(ClaudeResponseParser, MapsInlines)
{
    expectDumps({
        // Smart punctuation.
        {"a \"b\" it's -- --- ...",
         "paragraph[\"a \u201Cb\u201D it\u2019s \u2013 \u2014 \u2026\"]"},
        // No autolink extension: only angle brackets make a link.
        {"see https://x.org and <https://y.org>",
         "paragraph[\"see https://x.org and \", link(https://y.org)[\"https://y.org\"]]"},
        {"~a~ ~~b~~ ~~~c~~~", "paragraph[strike[\"a\"], \" \", strike[\"b\"], \" ~~~c~~~\"]"},
        // Inline HTML keeps its tags as separate text runs.
        {"x <b>w</b>", "paragraph[\"x \", \"<b>\", \"w\", \"</b>\"]"},
        {"![desc](i.png) ![](j.png) ![]()", "paragraph[link(i.png)[\"desc\"], \" \", "
                                            "link(j.png)[\"j.png\"], \" \", link()[\"image\"]]"},
        {"[*a* `b`](u) [](v) [w]()",
         "paragraph[link(u)[em[\"a\"], \" \", code\"b\"], \" \", link(v)[], \" \", link()[\"w\"]]"},
        {"a\nb  \nc\\\nd", "paragraph[\"a\", soft, \"b\", br, \"c\", br, \"d\"]"},
        {"***both***", "paragraph[em[strong[\"both\"]]]"},
        {"---\n\n***", "rule rule"},
    });
}

TEST(ClaudeResponseParser, DeepNestingIsKeptAsTextInsteadOfOverflowing)
{
    const std::string quotes = std::string(100000, '>') + " deep";
    const auto quoted = ClaudeResponseParser::parse(quotes);
    const DocumentBlock *block = quoted.blocks.data();
    int depth = 0;
    while (const auto *quote = block->as<DocumentBlock::BlockQuote>()) {
        ASSERT_EQ(quote->blocks.size(), 1u);
        block = quote->blocks.data();
        ++depth;
    }
    EXPECT_LE(depth, 101);
    EXPECT_EQ(dump(*block), "paragraph[\"deep\"]");

    // Code and HTML blocks below the limit stay, in reading order.
    const std::string q(150, '>');
    const auto deepBlocks = dump(ClaudeResponseParser::parse(
        q + " text\n" + q + " ```sh\n" + q + " make\n" + q + " ```\n" + q + " <div>x</div>\n"));
    EXPECT_NE(deepBlocks.find("paragraph[\"text\"] code(sh)\"make\" code(html)\"<div>x</div>\""),
              std::string::npos)
        << deepBlocks;

    const std::string emphasis = std::string(50000, '*') + "x" + std::string(50000, '*');
    const auto emphasised = ClaudeResponseParser::parse(emphasis);
    ASSERT_EQ(emphasised.blocks.size(), 1u);
    EXPECT_NE(dump(emphasised).find("\"x\""), std::string::npos);
}

TEST(ClaudeResponseParser, ParsesOnManyThreadsAtOnce)
{
    const std::string text = "~~gone~~ and **bold** | not a table\n\n| a |\n|---|\n| ~~b~~ |\n";
    const auto expected = ClaudeResponseParser::parse(text);
    ASSERT_EQ(dump(expected), "paragraph[strike[\"gone\"], \" and \", strong[\"bold\"], "
                              "\" | not a table\"] table(none)[\"a\" / strike[\"b\"]]");
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (ClaudeResponseParser::parse(text) != expected) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
