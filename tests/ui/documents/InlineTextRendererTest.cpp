/*
 * Turns small trees of inline nodes into flat text with character formats, link ranges and
 * direction marks, and checks the result. The render() helper appends a tree to an empty text with
 * a fixed palette, typography and size, so a test varies only the nodes, the direction or the base
 * weight. Formats are then looked up by a piece of the text, which finds its first occurrence: a
 * piece must not also appear earlier in the same text. Expected colours are read from the style
 * kept with the result.
 */
#include "ui/documents/InlineTextRenderer.hpp"

#include <gtest/gtest.h>

#include "core/settings/Typography.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

using I = DocumentInline;

// The style travels with the text so that expected colours and fonts come from the very palette
// and typography used for rendering.
struct Rendered {
    StyledText text;
    DocumentStyle style;

    // The format of the character at `index` of the rendered text.
    QTextCharFormat at(int index) const
    {
        // Ranges are half-open: one with start 0 and length 3 covers 0, 1 and 2, and index 3 falls
        // to a later range. If ranges overlapped, the first in the list would win.
        for (const auto &range : text.formats) {
            if (index >= range.start && index < range.start + range.length) {
                return range.format;
            }
        }
        // An uncovered character gets a default format, so checks that something is off would pass
        // here, while checks for a set colour or weight would not.
        return {};
    }
    // The format of the first character of `piece`.
    QTextCharFormat of(const QString &piece) const
    {
        const auto found = text.text.indexOf(piece);
        // EXPECT, since a function that returns a value cannot use ASSERT. A missing piece goes on
        // as index -1, which ends in the default format.
        EXPECT_GE(found, 0) << piece.toStdString();
        return at(static_cast<int>(found));
    }
};

Rendered render(const std::vector<DocumentInline> &inlines,
                TextDirection direction = TextDirection::leftToRight,
                FontWeight base = FontWeight::regular)
{
    test::uiApplication();
    Rendered out;
    out.style.palette = MorvanePalette::light();
    out.style.typography = Typography::standard();
    // The base colour is the secondary text colour, so plain text can be told apart from code,
    // which takes the primary one, and from links, which take the accent.
    InlineTextRenderer::append(inlines, out.text, out.style, TypeRole::body, 15, base,
                               DocumentStyle::color(out.style.palette.textSecondary), {},
                               direction);
    return out;
}

TEST(InlineTextRenderer, NestedStylesCombineAndAnEmptyListAddsNothing)
{
    EXPECT_TRUE(render({}).text.text.isEmpty());

    const auto out =
        render({I::strikethrough({I::emphasis({I::strong({I::text("all")})})}), I::text(" plain")});
    const QTextCharFormat all = out.of("all");
    EXPECT_EQ(all.font().weight(), QFont::DemiBold);
    EXPECT_TRUE(all.font().italic());
    EXPECT_TRUE(all.fontStrikeOut());
    const QTextCharFormat plain = out.of(" plain");
    EXPECT_FALSE(plain.font().italic());
    EXPECT_FALSE(plain.fontStrikeOut());
    EXPECT_EQ(plain.foreground().color(), DocumentStyle::color(out.style.palette.textSecondary));

    // Strong text on a semibold base stays at DemiBold: the weight is not raised a second time.
    const auto heading =
        render({I::strong({I::text("H")})}, TextDirection::leftToRight, FontWeight::semibold);
    EXPECT_EQ(heading.of("H").font().weight(), QFont::DemiBold);
}

TEST(InlineTextRenderer, CodeAndIdentifiersIgnoreTheSurroundingStyle)
{
    const auto out = render({I::strong({I::emphasis(
        {I::strikethrough({I::code("span"), I::identifier(IdentifierKind::gitBranch, "main"),
                           I::code("sha", IdentifierKind::commitHash)})})})});
    const MorvanePalette &palette = out.style.palette;
    // Code inside bold, italic and struck text keeps medium weight and the mono font at 14, one
    // below the 15 that render() passes for the body.
    for (const char *piece : {"span", "main", "sha"}) {
        const QTextCharFormat format = out.of(piece);
        EXPECT_EQ(format.font().weight(), QFont::Medium) << piece;
        EXPECT_FALSE(format.font().italic()) << piece;
        EXPECT_FALSE(format.fontStrikeOut()) << piece;
        EXPECT_DOUBLE_EQ(format.font().pointSizeF(),
                         out.style.font(TypeRole::mono, FontWeight::medium, 14).pointSizeF());
    }
    EXPECT_EQ(out.of("span").foreground().color(), DocumentStyle::color(palette.textPrimary));
    EXPECT_EQ(out.of("span").background().color(), DocumentStyle::color(palette.surfaceRaised));
    EXPECT_EQ(out.of("main").foreground().color(), DocumentStyle::color(palette.branch));
    // Only the plain code span has a raised background; an identifier is marked by its colour
    // alone.
    EXPECT_EQ(out.of("main").background().style(), Qt::NoBrush);
    // Code given an identifier kind takes the colour of that kind instead of the primary text
    // colour.
    EXPECT_EQ(out.of("sha").foreground().color(), DocumentStyle::color(palette.hash));
}

TEST(InlineTextRenderer, LinksAreAccentAndUnderlinedAndOnlyAddressesThatParseAreLinked)
{
    const auto out = render(
        {I::strikethrough({I::link("https://example.com", {I::text("site "), I::code("code")})}),
         I::link("not a url", {I::text("broken")})});
    const MorvanePalette &palette = out.style.palette;
    const QTextCharFormat site = out.of("site");
    EXPECT_EQ(site.foreground().color(), DocumentStyle::color(palette.accent));
    EXPECT_TRUE(site.fontUnderline());
    EXPECT_TRUE(site.fontStrikeOut());
    // Inside a link, code takes on the underline but keeps its own colour and background, so the
    // accent does not reach it.
    const QTextCharFormat code = out.of("code");
    EXPECT_TRUE(code.fontUnderline());
    EXPECT_EQ(code.foreground().color(), DocumentStyle::color(palette.textPrimary));
    EXPECT_EQ(code.background().color(), DocumentStyle::color(palette.surfaceRaised));
    const QTextCharFormat broken = out.of("broken");
    EXPECT_EQ(broken.foreground().color(), DocumentStyle::color(palette.accent));
    EXPECT_TRUE(broken.fontUnderline());
    // Both links look alike, but only the first is recorded. The ASSERT guards the indexing below.
    // Its range spans both children: "site " is 5 characters and "code" 4, so it starts at 0 with
    // length 9.
    ASSERT_EQ(out.text.links.size(), 1U);
    EXPECT_EQ(out.text.links[0].destination, "https://example.com");
    EXPECT_EQ(out.text.links[0].start, 0);
    EXPECT_EQ(out.text.links[0].length, QStringLiteral("site code").size());
}

TEST(InlineTextRenderer, RightToLeftTextIsolatesCodeAndReopensAfterALineBreak)
{
    const QString lri(QChar(0x2066));
    const QString rli(QChar(0x2067));
    const QString pdi(QChar(0x2069));
    const QString lineSeparator(QChar::LineSeparator);
    // The empty code span leaves no pair of marks behind. At a right-to-left line break the open
    // isolate is closed before the separator and a new one opened after it; the outermost pair is
    // not part of the appended text, which starts with "a" and ends with "b".
    const struct {
        std::vector<DocumentInline> inlines;
        TextDirection direction;
        QString text;
    } cases[] = {
        {{I::text("a"), I::code("x.md"), I::code(""),
          I::identifier(IdentifierKind::filePath, "/p")},
         TextDirection::rightToLeft,
         "a" + lri + "x.md" + pdi + lri + "/p" + pdi},
        {{I::text("a"), I::code("x.md")}, TextDirection::leftToRight, "ax.md"},
        {{I::text("a"), I::lineBreak(), I::text("b")},
         TextDirection::rightToLeft,
         "a" + pdi + lineSeparator + rli + "b"},
        {{I::text("a"), I::lineBreak(), I::text("b")},
         TextDirection::leftToRight,
         "a" + lineSeparator + "b"},
        {{I::text("a"), I::softBreak(), I::text("b")}, TextDirection::rightToLeft, "a b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(render(c.inlines, c.direction).text.text, c.text);
    }
}

} // namespace
} // namespace morvane
