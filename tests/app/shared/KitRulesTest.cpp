/*
 * Checks the drawing and motion rules behind small interface parts: format and application icons,
 * the glass switch, pixel glyphs and the reading marker. Most of the rules are called as plain
 * functions with numbers in and numbers out, so no widget is built. The application icon rule also
 * needs a cache, which gets a counting lookup function here. For the switch, a drag sets the
 * knob's place and width, the release picks the end state, and that release decides which Motion
 * carries the knob there.
 */
#include "app/shared/GlassSwitchGeometry.hpp"
#include "app/shared/IconContent.hpp"
#include "app/shared/KitGeometry.hpp"
#include "app/shared/Motion.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

namespace G = GlassSwitchGeometry;

TEST(FormatIconContent, BrandAssetsAreScaledTemplatesAndSymbolsFillTheSquare)
{
    using Kind = FormatIconContent::Kind;
    // The number in each row is the scale: symbols stay at 1.0, while template assets are drawn a
    // little smaller, between 0.86 and 0.9.
    const struct {
        ContentFormat format;
        FormatIconContent content;
    } cases[] = {
        {ContentFormat::plainText, {Kind::symbol, "text.alignleft", 1.0}},
        {ContentFormat::markdown, {Kind::templateAsset, "brand.markdown", 0.9}},
        {ContentFormat::claudeResponse, {Kind::symbol, "sparkle", 1.0}},
        {ContentFormat::sourceCode, {Kind::symbol, "chevron.left.forwardslash.chevron.right", 1.0}},
        {ContentFormat::shellOutput, {Kind::symbol, "apple.terminal", 1.0}},
        {ContentFormat::diff, {Kind::templateAsset, "brand.git", 0.88}},
        {ContentFormat::json, {Kind::templateAsset, "brand.json", 0.86}},
        {ContentFormat::url, {Kind::symbol, "link", 1.0}},
        {ContentFormat::image, {Kind::symbol, "photo", 1.0}},
    };
    for (const auto &c : cases) {
        // The image name is printed on failure, since the loop alone would not tell which row
        // broke.
        EXPECT_EQ(formatIconContent(c.format), c.content) << c.content.image.toStdString();
    }
}

TEST(SourceAppIconRule, BrandMarkNeedsClaudeOrAnthropicInTheIdOrName)
{
    using Id = std::optional<QString>;
    // Either field is enough by itself, the match ignores case, and it may sit anywhere in the
    // text, as in "com.Anthropic.desktop". Missing and empty strings both give no mark.
    const struct {
        Id id;
        Id name;
        Id mark;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, QString("Claude"), QString("brand.claude")},
        {QString("com.Anthropic.desktop"), std::nullopt, QString("brand.claude")},
        {QString("org.gnome.Terminal"), QString("Terminal"), std::nullopt},
        {QString("claude"), QString("Other"), QString("brand.claude")},
        {QString(""), QString(""), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SourceAppIconRule::brandMark(c.id, c.name), c.mark);
    }
}

TEST(SourceAppIconRule, InstalledIconFirstThenBrandMarkThenNeutralGlyph)
{
    // Counts how often the cache really goes to the lookup; the cache's own answers leave it
    // unchanged.
    int queries = 0;
    ApplicationIconCache cache([&](const QString &id) -> std::optional<QIcon> {
        ++queries;
        if (id == "claude-desktop") {
            // An empty QIcon is still a value inside the optional, so this id counts as installed.
            // Only nullopt means not found.
            return QIcon();
        }
        return std::nullopt;
    });
    using Content = SourceAppIconRule::Content;
    const auto installed =
        SourceAppIconRule::content(QString("claude-desktop"), QString("Claude"), cache);
    EXPECT_TRUE(std::holds_alternative<Content::ApplicationIcon>(installed.shown));

    // The lookup has no icon for this id, so the rule falls back to the brand mark, which it finds
    // from the id because no name is given.
    const auto notInstalled = SourceAppIconRule::content(QString("x.claude"), std::nullopt, cache);
    ASSERT_TRUE(std::holds_alternative<Content::BrandMark>(notInstalled.shown));
    EXPECT_EQ(std::get<Content::BrandMark>(notInstalled.shown).asset, "brand.claude");
    EXPECT_DOUBLE_EQ(std::get<Content::BrandMark>(notInstalled.shown).scale, 0.86);

    const auto nothing = SourceAppIconRule::content(std::nullopt, std::nullopt, cache);
    ASSERT_TRUE(std::holds_alternative<Content::Symbol>(nothing.shown));
    EXPECT_EQ(std::get<Content::Symbol>(nothing.shown).name, "app.dashed");

    // Misses are remembered too: the second icon for the same id asks nobody.
    EXPECT_EQ(queries, 2);
    SourceAppIconRule::content(QString("x.claude"), std::nullopt, cache);
    SourceAppIconRule::content(QString("claude-desktop"), std::nullopt, cache);
    EXPECT_EQ(queries, 2);
}

TEST(GlassSwitchGeometry, KnobFollowsTheDragAndSqueezesPastEitherEnd)
{
    // The knob rests at 0 or 16 and is 18 wide, or 22 while pressed. A drag of 30 is 14 past the
    // end and squeezes the knob by 5.1983: the offset grows by as much as the width shrinks, so
    // the right edge stays at 38. Past the left end the offset stays 0 and only the width shrinks.
    const struct {
        bool isOn;
        bool pressed;
        std::optional<double> drag;
        double offset;
        double width;
    } cases[] = {
        {false, false, std::nullopt, 0, 18},
        {true, false, std::nullopt, 16, 18},
        {false, true, 0.0, 0, 22},  // pressed, not yet moved
        {true, true, 16.0, 16, 22}, // right edge 4 beyond its resting place
        {false, true, 8.0, 8, 22},
        {false, true, 30.0, 16 + 5.1983, 22 - 5.1983}, // overshoot 14
        {false, true, -14.0, 0, 22 - 5.1983},          // narrows from the right
        {false, true, 10'000.0, 16 + 6.12, 22 - 6.12}, // squeeze is capped
        {false, false, -10'000.0, 0, 18 - 6.12},
    };
    for (const auto &c : cases) {
        // Rows without a drag show as -1 in the failure message.
        EXPECT_NEAR(G::knobOffset(c.isOn, c.drag), c.offset, 1e-3) << c.drag.value_or(-1);
        EXPECT_NEAR(G::knobWidth(c.pressed, c.drag), c.width, 1e-3) << c.drag.value_or(-1);
        // The narrowest row is the unpressed knob at full squeeze, 18 - 6.12 = 11.88, which stays
        // above this floor.
        EXPECT_GE(G::knobWidth(c.pressed, c.drag), 10.8);
    }
}

TEST(GlassSwitchGeometry, ReleaseCommitsByTheProjectedEnd)
{
    // The projected end is the resting place, 0 or 16, plus the predicted movement, and it is
    // compared with the middle at 8. From on, -5 gives 11 and stays on, while -12 gives 4 and
    // turns off. A movement of 2 or less in these rows is a click and flips the switch wherever it
    // would end. The thrown flag follows the distance really moved, not the prediction.
    const struct {
        bool isOn;
        double translation;
        double predicted;
        bool target;
        bool thrown;
    } cases[] = {
        {false, 0, 0, true, false},   // a click
        {true, -2, -2, false, false}, // barely moved: still a click
        {false, 3, 3, false, false},  // a small drag that ends short of the middle
        {false, 3, 20, true, false},  // thrown far, but moved only 3
        {false, 30, 30, true, true},   {true, -5, -5, true, true}, // projected end 11 stays on
        {true, -12, -12, false, true},
    };
    for (const auto &c : cases) {
        const auto release = G::release(c.isOn, c.translation, c.predicted);
        EXPECT_EQ(release.target, c.target) << c.translation;
        EXPECT_EQ(release.thrown, c.thrown) << c.translation;
    }
}

TEST(Motion, SpringsSettleAtTheirEndAndOnlyAThrowOvershoots)
{
    const Motion settle = G::commitMotion(false, false);
    const Motion thrown = G::commitMotion(false, true);
    EXPECT_EQ(settle, Motion::spring(0.32, 1.0));
    EXPECT_EQ(thrown, Motion::spring(0.32, 0.72));
    // With the first argument true, the spring gives way to a short ease-out, even for a throw.
    EXPECT_EQ(G::commitMotion(true, true), Motion::easeOut(0.15));
    EXPECT_EQ(G::trackMotion(false), Motion::spring(0.3, 1.0));
    EXPECT_EQ(G::trackMotion(true), Motion::easeOut(0.15));

    for (const Motion &motion : {settle, thrown, G::trackMotion(false)}) {
        const double end = motion.settlingTime();
        EXPECT_GT(end, 0.1);
        EXPECT_LT(end, 2.0);
        EXPECT_DOUBLE_EQ(motion.progress(0), 0);
        // Just before the settling time the spring must be within 0.002 of its end, so the step to
        // exactly 1 cannot be seen.
        EXPECT_NEAR(motion.progress(end * 0.999), 1, 2e-3);
        EXPECT_DOUBLE_EQ(motion.progress(end), 1);
    }
    double settlePeak = 0;
    double thrownPeak = 0;
    // Samples a second in steps of a millisecond to find the highest point of each curve. A spring
    // with 1.0 as its second value never passes its end; the one with 0.72 does, by more than one
    // percent.
    for (double t = 0; t < 1; t += 0.001) {
        settlePeak = std::max(settlePeak, settle.progress(t));
        thrownPeak = std::max(thrownPeak, thrown.progress(t));
    }
    EXPECT_LE(settlePeak, 1.0);
    EXPECT_GT(thrownPeak, 1.01);

    const Motion ease = Motion::easeOut(0.12);
    EXPECT_DOUBLE_EQ(ease.settlingTime(), 0.12);
    EXPECT_GT(ease.progress(0.06), 0.5); // ease-out: more than half the way at half time
    EXPECT_DOUBLE_EQ(ease.progress(0.12), 1);
}

TEST(PixelGlyphLayout, CentresSquareCellsWithAnEvenGap)
{
    // A pattern without rows, or with an empty first row, gives no cells, even if a later row has
    // a lit one.
    EXPECT_TRUE(PixelGlyphLayout::cells({}, QSizeF(14, 20)).empty());
    EXPECT_TRUE(PixelGlyphLayout::cells({{}, {true}}, QSizeF(14, 20)).empty());

    const auto cells = PixelGlyphLayout::cells(PixelGlyphLayout::terminalPrompt(), QSizeF(14, 20));
    ASSERT_EQ(cells.size(), 8u);
    // 2-point cells, the 14 × 14 grid 3 below the top; row 0 fills its second cell.
    EXPECT_NEAR(cells[0].x(), 2 + 0.12, 1e-9);
    EXPECT_NEAR(cells[0].y(), 3 + 0.12, 1e-9);
    // Each side gives up 0.12, so a 2-point cell is drawn 2 - 0.24 = 1.76 wide.
    EXPECT_NEAR(cells[0].width(), 1.76, 1e-9);

    const PixelPattern ragged{{true, false}, {false, false, false, true}};
    const auto long_ = PixelGlyphLayout::cells(ragged, QSizeF(20, 20));
    // The lit cell beyond the first row's length is kept, not cut off.
    ASSERT_EQ(long_.size(), 2u);
    EXPECT_GT(long_[1].left(), 20 - 10 + 5); // past the centred 2-wide grid, on the right
}

TEST(ReadingMarkerBar, IsAtLeastTwelveHighCentredOnTheBlock)
{
    const QRectF tall = readingMarkerBar(QRectF(40, 100, 300, 40));
    // The bar is 3 wide and centred 14 to the left of the block, so it runs from x = 24.5 to 27.5.
    EXPECT_EQ(tall, QRectF(40 - 14 - 1.5, 100, 3, 40));
    const QRectF small = readingMarkerBar(QRectF(40, 100, 300, 5));
    // A block 5 high is below the minimum, so the bar grows equally both ways, from 96.5 to 108.5
    // around the centre at 102.5.
    EXPECT_DOUBLE_EQ(small.height(), 12);
    EXPECT_DOUBLE_EQ(small.center().y(), 102.5);
}

} // namespace
} // namespace morvane
