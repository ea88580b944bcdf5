/*
 * Checks the document model: how a label maps to a section kind, how enumerations map to raw
 * values, and what code blocks, tables and inline text report about themselves. Documents are
 * built directly as nested values, so no parser is involved. The last test shows that equality
 * reaches down through quotes, lists and paragraphs.
 */
#include "core/document/ClaudeDocument.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/document/TextDirection.hpp"

using namespace morvane;

namespace {

using I = DocumentInline;

} // namespace

TEST(SectionKind, LabelEndsAtTheFirstNonLetterNonNumber)
{
    struct Case {
        std::string label;
        std::optional<SectionKind> kind;
    };
    // Punctuation ends the word, so the hyphen in Follow-up and the no-break space after Fixed do
    // not prevent a match. A following letter or digit makes it a different word, which has no
    // kind.
    const Case cases[] = {
        {"Still broken!", SectionKind::notFixed},
        {"What changed", SectionKind::fixed},
        {"Follow-up", SectionKind::nextSteps},
        {"Outcome", SectionKind::result},
        {"Fixed\u00E9", std::nullopt}, // a letter of any script continues the word
        {"Fixed\u0663", std::nullopt}, // so does an Arabic-Indic digit
        {"Fixed\u00A0(partly)", SectionKind::fixed},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(detectSectionKind(c.label), c.kind) << c.label;
    }
}

TEST(DocumentModel, EnumerationsKeepTheirRawValuesAndOrder)
{
    EXPECT_EQ(rawValue(SectionKind::nextSteps), "nextSteps");
    // The size and last element are fixed so that adding or reordering a kind is noticed here.
    EXPECT_EQ(allCases<SectionKind>().size(), 7u);
    EXPECT_EQ(allCases<SectionKind>().back(), SectionKind::verification);
    EXPECT_EQ(fromRawValue<TableAlignment>("trailing"), TableAlignment::trailing);
    EXPECT_EQ(rawValue(TextDirection::rightToLeft), "rightToLeft");
    // Raw values are matched with their exact case; an unknown spelling gives no value instead of
    // a default.
    EXPECT_EQ(fromRawValue<TextDirection>("RightToLeft"), std::nullopt);
}

TEST(DocumentCodeBlock, LanguageHintIsTheFirstWordLowerCased)
{
    struct Case {
        std::optional<std::string> info;
        std::optional<std::string> hint;
    };
    // Leading spaces are skipped before the first word is taken. An info string that is empty or
    // holds just spaces gives no hint, the same as one that is absent.
    const Case cases[] = {
        {"JSON", "json"},
        {"Swift title=\"x\" linenos", "swift"},
        {"   Ruby  x", "ruby"},
        {"c\tx y", "c\tx"}, // only spaces split
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ((DocumentCodeBlock{c.info, "x"}.languageHint()), c.hint) << c.info.value_or("-");
    }
}

TEST(DocumentTable, HasHeaderWhenSomeHeaderCellHasText)
{
    // Fills in just the header and leaves the other two members empty, so the answer can depend on
    // nothing else.
    const auto table = [](DocumentTable::Row header) {
        return DocumentTable{{}, std::move(header), {}};
    };
    EXPECT_FALSE(table({}).hasHeader());
    EXPECT_FALSE(table({{}, {}, {}}).hasHeader());
    // Spaces, tabs and no-break spaces count as blank, so cells that hold nothing else do not make
    // a header.
    EXPECT_FALSE(table({{I::text("  \t")}, {I::text("\u00A0")}}).hasHeader());
    EXPECT_TRUE(table({{}, {I::text("Qty")}, {}}).hasHeader());
    EXPECT_TRUE(table({{I::code("id")}}).hasHeader());
    // Line feeds are not blanks.
    EXPECT_TRUE(table({{I::lineBreak()}}).hasHeader());
}

TEST(ClaudeDocument, PlainTextOfInlines)
{
    // Emphasis, strong and strikethrough add just their contents. The soft break gives the space
    // before c and the line break gives the line feed. The first link has no children and adds
    // nothing, not even its address, while the second adds y.
    EXPECT_EQ(ClaudeDocument::plainText({
                  I::text("a "),
                  I::emphasis({I::strong({I::text("b")})}),
                  I::softBreak(),
                  I::strikethrough({I::code("c")}),
                  I::lineBreak(),
                  I::link("https://x.org", {}),
                  I::link("https://y.org", {I::text("y")}),
              }),
              "a b c\ny");
}

TEST(ClaudeDocument, ComparesByValueThroughEveryLevel)
{
    // The checkbox and the text sit in a list inside a list inside a quote, so a comparison that
    // stopped at an upper level would call differing documents equal.
    const auto document = [](bool checked, std::string deepText) {
        DocumentList inner{true, 3, {{checked, {DocumentBlock::paragraph({I::text(deepText)})}}}};
        return ClaudeDocument{{DocumentBlock::blockQuote(
            {DocumentBlock::list({false, 1, {{std::nullopt, {DocumentBlock::list(inner)}}}})})}};
    };
    EXPECT_EQ(document(true, "x"), document(true, "x"));
    EXPECT_NE(document(true, "x"), document(false, "x"));
    EXPECT_NE(document(true, "x"), document(true, "y"));
    // The same text with and without a section kind is not equal, and neither are equal strings
    // held by different kinds of inline.
    EXPECT_NE(DocumentBlock::paragraph({I::text("a")}, SectionKind::fixed),
              DocumentBlock::paragraph({I::text("a")}));
    EXPECT_NE(I::text("a"), I::code("a"));
}
