#include "core/document/ClaudeResponseParser.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentDump.hpp"
#include "core/document/MarkdownTree.hpp"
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

TEST(ClaudeResponseParser, LongParagraphsAndCodeKeepEveryCharacter)
{
    // A text that grows cmark's buffers many times over, in one paragraph and one block.
    std::string words;
    std::string code;
    for (int i = 0; i < 40000; ++i) {
        words += "word" + std::to_string(i) + ' ';
        code += "line " + std::to_string(i) + '\n';
    }
    words.pop_back();
    code.pop_back();
    const auto document = ClaudeResponseParser::parse(words + "\n\n```\n" + code + "\n```\n");
    ASSERT_EQ(document.blocks.size(), 2u);
    const auto *paragraph = document.blocks[0].as<DocumentBlock::Paragraph>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(ClaudeDocument::plainText(paragraph->inlines), words);
    const auto *block = document.blocks[1].as<DocumentCodeBlock>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->code, code);
}

TEST(ClaudeResponseParser, OpeningEndsBeforeAHeadingOutsideCode)
{
    struct Cut {
        std::string markdown;
        std::size_t bytes;
        std::size_t expected;
    };
    const std::string head = "# A\n\ntext\n\n";
    const std::vector<Cut> cuts{
        // The first heading after a blank line at or past the size asked for.
        {head + "## B\n\nmore\n", 4, head.size()},
        // Never at the very start: a line of prose after the first blank line.
        {head + "## B\n\nmore\n", 0, 5},
        // Not inside fenced code, whatever its fence.
        {"a\n\n```\n\n# not a heading\n```\n\n# B\n", 1, 29},
        {"a\n\n~~~~\n\n# no\n~~~\n\n# no\n~~~~\n\n# B\n", 1, 30},
        // A heading right below a paragraph line may close a list or quote: not there.
        {"- item\n# B\n\n# C\n", 1, 12},
        // Past twice the size asked for, a line of prose after a blank line will do.
        {"a\n\n- b\n\nc\n\nd\n", 2, 8},
        // Nothing fits: the whole text.
        {"a\n\n- b\n\n  c\n", 2, 12},
    };
    for (const auto &cut : cuts) {
        EXPECT_EQ(ClaudeResponseParser::openingEnd(cut.markdown, cut.bytes), cut.expected)
            << cut.markdown;
    }
}

TEST(ClaudeResponseParser, AnOpeningGivesTheBlocksOfTheWholeText)
{
    std::string whole;
    for (int i = 0; i < 30; ++i) {
        whole += test::readFixture("markdown/every-block.md") + "\n\n" +
                 test::readFixture("markdown/report.md") + "\n\n";
    }
    const auto all = ClaudeResponseParser::parse(whole);
    for (const std::size_t bytes : {std::size_t{100}, std::size_t{5000}, whole.size() / 2}) {
        const std::size_t end = ClaudeResponseParser::openingEnd(whole, bytes);
        ASSERT_GE(end, bytes);
        ASSERT_LT(end, whole.size());
        const auto opening = ClaudeResponseParser::parse(std::string_view(whole).substr(0, end));
        ASSERT_GT(opening.blocks.size(), 1u);
        ASSERT_LT(opening.blocks.size(), all.blocks.size());
        for (std::size_t i = 0; i < opening.blocks.size(); ++i) {
            EXPECT_EQ(dump(opening.blocks[i]), dump(all.blocks[i])) << "block " << i;
        }
    }
}

// A text is parsed a piece at a time; cutting it anywhere the parser allows must not change
// what any block reads as, least of all where a block runs on past a blank line.
TEST(ClaudeResponseParser, PiecesReadAsTheWholeText)
{
    const std::vector<std::string> texts{
        // Fenced code holding blank lines and prose, closed by a longer fence, or never.
        "a\n\n```\ncode\n\ntext\n```\n\nafter\n\n~~~~\n\n~~~\n\nstill code\n~~~~\n\nout",
        "a\n\n```\n\nA\n\nB\n",
        // A fence opened in a list item ends with the item; the next fence opens at the top.
        "- a\n  ```\n\nb\n```\n\nc\n\n```\n\nd",
        // HTML blocks that run past blank lines, and those that end at one.
        "a\n\n<!--\n\nnot a paragraph\n\n-->\n\nafter\n\n<script>\n\nvar x;\n\n</script>\n\nz",
        "<div>\nx\n\nafter</div>\n\n<custom-tag>\n\nafter",
        // Lists: items apart, continued paragraphs, markers that start a new list.
        "- a\n\n  continued\n\n- b\n\nafter\n\n1. one\n\n2. two\n\n3) three\n\n-\n\n  x\n\ny",
        "a\n\n2. b\n\n3. c\n\n- [x] done\n\n  - [ ] open\n\nc",
        "-\ta\n\n\tb\n\nc\n\n    code\n\n    more\n\ntext\n\n    again",
        // Quotes and their lazy lines; setext headings and rules.
        "> quote\nlazy\n\nafter\n\n> q2\n>\n> q3\n\nz",
        "para\n\nHeading\n===\n\nNext\n---\n\n---\n\n*a\n\nb*",
        // Tables start after a blank line and end at one.
        "| a | b |\n|---|---|\n| 1 | 2 |\n\n| c |\n|---|\nrow\n\ntext\n| d |\n|---|",
        // Line ends of every kind, and a byte order mark that is text once past the start.
        "a\r\n\r\nb\r\n\r\n```\r\n\r\nc\r\n```\r\n\rd\r\re\n\nf\r\n  \r\ng",
        "a\n\n\xEF\xBB\xBF" "b\n\n\xEF\xBB\xBF# c\n\nd",
        // Link references defined after their use: at the top, in a list item or a quote,
        // over two lines, with escaped brackets, after a byte order mark; and prose that
        // only looks like one.
        "[x]\n\nmore\n\n[x]: /u\n\nend",
        "[x] [y]\n\nmore\n\n- [x]: /in-a-list\n\n> 1. [y]:\n>    /quoted\n\nend",
        "[a b] [\\[c\\]]\n\nsee [a b]: prose\n\n[a\nb]: /two-lines\n\n[\\[c\\]]: /escaped\n",
        "\xEF\xBB\xBF[a]: /u\n\n[a]\n\nb",
        "[a\\]: b]\n\nc\n\n[a\\]: b]: /u\n",
        std::string(150, '>') + " deep\n\n" + std::string(150, '>') + " deeper\n\nend",
        test::readFixture("markdown/every-block.md") + "\n\n" +
            test::readFixture("markdown/report.md") + "\n" +
            test::readFixture("markdown/nesting.md") + "\n\n" +
            test::readFixture("markdown/table.md"),
    };
    for (const auto &text : texts) {
        const auto whole = dump(ClaudeResponseParser::parseInPieces(text, text.size()));
        for (const std::size_t pieceBytes : {std::size_t{0}, std::size_t{1}, std::size_t{12}}) {
            EXPECT_EQ(dump(ClaudeResponseParser::parseInPieces(text, pieceBytes)), whole)
                << "pieces of " << pieceBytes << ":\n"
                << text;
        }
    }
}

TEST(ClaudeResponseParser, CutsOnlyBetweenClosedBlocks)
{
    const auto pieces = [](const std::string &text) {
        std::size_t count = 0;
        MarkdownTree::parseInPieces(text, 0, [&](const MarkdownTree &) { ++count; });
        return count;
    };
    EXPECT_EQ(pieces("a\n\n# b\n\n- c\n\nd\n"), 4u);
    // Inside fenced code, a list or a comment there is nothing to cut.
    EXPECT_EQ(pieces("```\na\n\nb\n```\n"), 1u);
    EXPECT_EQ(pieces("- a\n\n  b\n\n- c\n"), 1u);
    EXPECT_EQ(pieces("<!--\n\nb\n\n-->\n"), 1u);
    // A text that may define a link reference is read whole; one that only looks so is not.
    EXPECT_EQ(pieces("a\n\nb\n\n[c]: /d\n"), 1u);
    EXPECT_EQ(pieces("a\n\n> - [c\nd]: /e\n"), 1u);
    EXPECT_EQ(pieces("see [c]: d\n\nx[0]: y\n\n\\[c]: d\n\ne\n"), 4u);
}
