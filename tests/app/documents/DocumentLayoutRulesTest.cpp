/*
 * Checks the measurements and choices behind a laid-out document: spacings, text sizes, list
 * markers, table shape, text direction and which links open. The rules are plain functions from
 * document data and typography to values, so the tests need no window. Most cases are tables of
 * input and expected result. Where a rule takes a fallback, the tests pass one that differs from
 * what the text would give, or expect exactly that fallback back.
 */
#include "app/documents/DocumentLayoutRules.hpp"

#include <gtest/gtest.h>

#include "core/document/ClaudeResponseParser.hpp"

namespace morvane {
namespace {

namespace Rules = DocumentLayoutRules;

Typography type(double size, TypeFlow flow, int scaleIndex)
{
    // Fields not set here keep their defaults, so a case depends on these three values alone.
    Typography typography;
    typography.typeset.size = size;
    typography.typeset.flow = flow;
    typography.scale.index = scaleIndex;
    return typography;
}

TEST(DocumentLayoutRules, SpacingsAndSizesRoundToHalfPoints)
{
    struct Case {
        Typography typography;
        double spacing;
        double cell;
        double codeSpacing;
        double plainSize;
        double plainSpacing;
    };
    // Flow changes the block spacing alone: at size 15 it falls from 21 to 15 for compact, while
    // the other values stay. Cell text is 0.92 of the scaled size and is not rounded to halves: 15
    // gives 13.8, and 17.5 gives 16.1. Plain text is not simply one point below the scaled size,
    // since 17.5 goes with 16.
    const Case cases[] = {
        {type(15, TypeFlow::normal, 2), 21, 13.8, 5, 14, 5},
        {type(15, TypeFlow::normal, 3), 24, 17.5 * 0.92, 5.5, 16, 5.5},
        {type(15, TypeFlow::compact, 2), 15, 13.8, 5, 14, 5},
        {type(13, TypeFlow::roomy, 0), 18.5, 10 * 0.92, 3, 9, 3},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(Rules::blockSpacing(c.typography), c.spacing);
        EXPECT_DOUBLE_EQ(Rules::cellTextSize(c.typography), c.cell);
        EXPECT_DOUBLE_EQ(Rules::codeLineSpacing(c.typography), c.codeSpacing);
        EXPECT_DOUBLE_EQ(Rules::plainTextSize(c.typography), c.plainSize);
        EXPECT_DOUBLE_EQ(Rules::plainTextLineSpacing(c.typography), c.plainSpacing);
    }
    const Typography standard;
    EXPECT_EQ(Rules::headingTopPadding(1), 6);
    EXPECT_EQ(Rules::headingTopPadding(2), 6);
    EXPECT_EQ(Rules::headingTopPadding(3), 2);
    // A level-1 heading's symbol is as large as a level-3 heading's text.
    EXPECT_DOUBLE_EQ(Rules::headingSymbolSize(standard, 1), standard.headingSize(3));
    EXPECT_DOUBLE_EQ(Rules::headingSymbolSize(standard, 1), 17.5);
    EXPECT_DOUBLE_EQ(Rules::headingSymbolSize(standard, 2), 15.5);
    // Level 7 gets the size of level 4.
    EXPECT_DOUBLE_EQ(standard.headingSize(7), standard.headingSize(4));
}

TEST(DocumentLayoutRules, ListMarkersNumberByPositionAndTasksNeverShowNumbers)
{
    using Kind = Rules::ListMarker::Kind;
    DocumentList ordered;
    ordered.isOrdered = true;
    ordered.start = 0;
    ordered.items.resize(3);
    EXPECT_EQ(Rules::marker(ordered, ordered.items[0], 0).text, "0.");
    EXPECT_EQ(Rules::marker(ordered, ordered.items[2], 2).text, "2.");
    // The number is the list's start plus the item's position: 7 + 1 gives "8.".
    ordered.start = 7;
    EXPECT_EQ(Rules::marker(ordered, ordered.items[1], 1).text, "8.");
    EXPECT_EQ(Rules::marker(ordered, ordered.items[0], 0).topPadding, 1);

    // The first field is the task state. Once it holds a value, done or open, the item is a task,
    // even in an ordered list.
    DocumentListItem done{true, {}};
    DocumentListItem open{false, {}};
    const auto doneMarker = Rules::marker(ordered, done, 0);
    EXPECT_EQ(doneMarker.kind, Kind::task);
    EXPECT_TRUE(doneMarker.text.empty());
    EXPECT_EQ(doneMarker.symbol, "checkmark.square.fill");
    EXPECT_EQ(Rules::marker(ordered, open, 1).symbol, "square");
    EXPECT_EQ(Rules::markerColumnMinimumWidth(ordered), 20);

    DocumentList bullets;
    bullets.items.resize(1);
    const auto bullet = Rules::marker(bullets, bullets.items[0], 0);
    EXPECT_EQ(bullet.kind, Kind::bullet);
    EXPECT_EQ(bullet.topPadding, 8);
    EXPECT_EQ(Rules::markerColumnMinimumWidth(bullets), 12);
}

TEST(DocumentLayoutRules, TableShapeTakesTheWidestRowAndMissingCellsAreEmpty)
{
    const auto text = [](const char *s) { return DocumentTable::Cell{DocumentInline::text(s)}; };
    DocumentTable table;
    // The header has 3 cells and the rows 2, 4 and 3, so a row can be wider than the header and
    // sets the count to 4.
    table.header = {text("a"), text("b"), text("c")};
    table.rows = {{text("1"), text("2")},
                  {text("1"), text("2"), text("3"), text("4")},
                  {text("1"), text("2"), text("3")}};
    table.alignments = {TableAlignment::leading, TableAlignment::trailing};
    EXPECT_EQ(Rules::columnCount(table), 4u);
    // The first row ends after 2 cells; asking for column 3 must give an empty cell and not read
    // past the end.
    EXPECT_TRUE(Rules::cell(table.rows[0], 3).empty());
    EXPECT_EQ(Rules::alignment(table, 1), TableAlignment::trailing);
    // Two alignments are given for four columns, and a column beyond them has none.
    EXPECT_EQ(Rules::alignment(table, 3), TableAlignment::none);
    EXPECT_EQ(Rules::columnCount(DocumentTable{}), 0u);

    using Side = Rules::CellSide;
    // Explicit alignments name fixed sides: leading is left even in right-to-left text. Only a
    // column without an alignment follows the direction of the text.
    const std::tuple<TableAlignment, Side, Side> sides[] = {
        {TableAlignment::leading, Side::left, Side::left},
        {TableAlignment::center, Side::centre, Side::centre},
        {TableAlignment::trailing, Side::right, Side::right},
        {TableAlignment::none, Side::left, Side::right},
    };
    for (const auto &[alignment, ltr, rtl] : sides) {
        EXPECT_EQ(Rules::cellSide(alignment, TextDirection::leftToRight), ltr);
        EXPECT_EQ(Rules::cellSide(alignment, TextDirection::rightToLeft), rtl);
    }
}

TEST(DocumentLayoutRules, DirectionsFallBackWhenTheTextCannotDecide)
{
    const auto rtl = TextDirection::rightToLeft;
    const auto ltr = TextDirection::leftToRight;
    // Digits and punctuation carry no direction of their own, so the fallback holds.
    EXPECT_EQ(Rules::textDirection({DocumentInline::text("12, 3.4")}, rtl), rtl);
    // Inline code has Latin letters but does not count, or a command would turn a right-to-left
    // line around.
    EXPECT_EQ(Rules::textDirection({DocumentInline::code("make test")}, rtl), rtl);
    EXPECT_EQ(Rules::textDirection({DocumentInline::text("שלום עולם and hi")}, ltr), rtl);

    // A code block and a rule cannot decide, so the fallback holds. In the next parse the code
    // block is passed over and the Hebrew paragraph after it decides.
    const auto blocks = ClaudeResponseParser::parse("```\ncode\n```\n\n---\n").blocks;
    EXPECT_EQ(Rules::containerDirection(blocks, rtl), rtl);
    const auto hebrewFirst = ClaudeResponseParser::parse("```\ncode\n```\n\nשלום לכולם\n").blocks;
    EXPECT_EQ(Rules::containerDirection(hebrewFirst, ltr), rtl);
    EXPECT_EQ(Rules::containerDirection({}, rtl), rtl);
}

TEST(DocumentLayoutRules, OnlyWebMailAndFileLinksOpen)
{
    // The scheme decides, whatever its case. Text without a scheme does not open, which covers
    // relative paths, the empty string and a lone colon.
    const std::pair<const char *, bool> cases[] = {
        {"https://example.org/a", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"file:///tmp/notes.md", true},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.org", false},
        {"relative/path.md", false},
        {"", false},
        {":nothing", false},
    };
    for (const auto &[link, opens] : cases) {
        EXPECT_EQ(Rules::opensLink(link), opens) << link;
    }
}

} // namespace
} // namespace morvane
