/*
 * These tests pin the rules of the theme picker: which palette a card previews, which card is
 * marked, how the cards fill the popover, and where the shapes of a miniature lie. The first two
 * walk the real theme catalogue, so adding a theme can make them fail, as it does the card count.
 * The layout is checked as pure geometry in units derived from its height, with colours named by
 * palette member, so no drawing is needed.
 */
#include "app/settings/ThemePickerRules.hpp"

#include <gtest/gtest.h>

#include "app/settings/ThemeMiniatureLayout.hpp"
#include "core/settings/ThemeCatalog.hpp"

namespace morvane {
namespace {

using namespace ThemePickerRules;

TEST(ThemePickerRules, PreviewsFollowThePolarityExceptDarkOnlyThemesWhichCarryTheMoon)
{
    for (const bool prefersDark : {false, true}) {
        for (const MorvaneTheme &theme : ThemeCatalog::themes()) {
            // The dark-only themes are listed by id and not worked out from the theme, so another
            // one has to be added here.
            const bool darkOnly = theme.id == "dracula" || theme.id == "nord";
            SCOPED_TRACE(theme.id + (prefersDark ? " dark" : " light"));
            EXPECT_EQ(showsMoon(theme), darkOnly);
            // The light palette is dereferenced only for themes outside the dark-only pair,
            // whichever polarity is preferred.
            const MorvanePalette &expected = (prefersDark || darkOnly) ? *theme.dark : *theme.light;
            EXPECT_EQ(miniaturePalette(theme, prefersDark), expected);
        }
    }
}

TEST(ThemePickerRules, AnUnknownIdShowsTheDefaultThemeAndMarksNoCard)
{
    // Ids are matched with their case: "solarized" is the id and "Solarized" the display name,
    // which finds no theme and leads to the default one.
    EXPECT_EQ(current("solarized").name, "Solarized");
    EXPECT_EQ(current("Solarized").id, "morvane");
    int marked = 0;
    for (const MorvaneTheme &theme : ThemeCatalog::themes()) {
        marked += isSelected(theme, "Solarized") ? 1 : 0;
        EXPECT_EQ(isSelected(theme, theme.id), true);
    }
    // The fallback affects only what is shown. Marking compares with the stored id, so the default
    // theme's card is not marked in its place.
    EXPECT_EQ(marked, 0);
}

TEST(ThemePickerRules, ElevenCardsInThreeColumnsOverflowThePopover)
{
    const double area = popoverWidth - 2 * gridPadding;
    EXPECT_EQ(area, 352);
    EXPECT_EQ(columnCount(area), 3);
    // Three columns of 112 take 336 of the 352, leaving 16 for the two gaps between them.
    EXPECT_DOUBLE_EQ(columnWidth(area), 112);
    EXPECT_EQ(ThemeCatalog::themes().size(), 11u);
    // Eleven cards in threes make four rows, the last holding two, so a partly filled row counts
    // in full.
    EXPECT_DOUBLE_EQ(gridHeight(11, area), 316);
    EXPECT_GT(gridHeight(11, area), popoverHeight);
    // Narrower than two columns leaves one; never none.
    EXPECT_EQ(columnCount(215), 1);
    EXPECT_EQ(columnCount(216), 2);
    EXPECT_EQ(columnCount(0), 1);
    EXPECT_EQ(columnCount(-50), 1);
}

TEST(ThemeMiniatureLayout, DrawsInNinetySecondsOfItsHeightAndFitsBothSizes)
{
    // The sizes differ slightly in shape: 52 by 32 is 149.5 units wide, and 112 by 68 is about
    // 151.5. Anything tied to the right edge must therefore come from the width, not from a fixed
    // number of units.
    for (const QSizeF size : {QSizeF(52, 32), QSizeF(112, 68)}) {
        SCOPED_TRACE(size.height());
        const auto layout = ThemeMiniatureLayout::make(size);
        const double u = size.height() / 92;
        EXPECT_DOUBLE_EQ(layout.unit, u);
        EXPECT_EQ(layout.rail, QRectF(0, 0, 17 * u, size.height()));

        // A fatal check, since the loop below indexes three dots and must not run past a shorter
        // list.
        ASSERT_EQ(layout.dots.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const auto &dot = layout.dots[static_cast<std::size_t>(i)];
            EXPECT_DOUBLE_EQ(dot.rect.width(), 7 * u);
            EXPECT_DOUBLE_EQ(dot.rect.height(), 7 * u);
            EXPECT_DOUBLE_EQ(dot.rect.center().x(), layout.rail.center().x());
            // Tops lie at 10, 22 and 34 units. With dots 7 high, that leaves 5 between them.
            EXPECT_DOUBLE_EQ(dot.rect.top(), (10 + 12 * i) * u);
            EXPECT_DOUBLE_EQ(dot.radius, 2 * u);
        }
        EXPECT_EQ(layout.dots[0].role, &MorvanePalette::accent);
        EXPECT_EQ(layout.dots[1].role, &MorvanePalette::textTertiary);
        EXPECT_DOUBLE_EQ(layout.dots[2].opacity, 0.5);

        // Heading, two lines, four tokens: sizes in units, pills, 8u in from the rail.
        const struct {
            double x, y, width, height;
            // A pointer to a palette member, so the layout says which colour role a shape has and
            // the same layout serves every theme.
            SrgbColor MorvanePalette::*role;
        } bars[] = {
            {25, 8, 46, 6, &MorvanePalette::textPrimary},
            {25, 19, 62, 3.5, &MorvanePalette::textSecondary},
            {25, 27.5, 40, 3.5, &MorvanePalette::textSecondary},
            {25, 36, 12, 3.5, &MorvanePalette::branch},
            {40, 36, 16, 3.5, &MorvanePalette::path},
            {59, 36, 10, 3.5, &MorvanePalette::hash},
            {72, 36, 14, 3.5, &MorvanePalette::command},
        };
        ASSERT_EQ(layout.bars.size(), std::size(bars));
        for (std::size_t i = 0; i < std::size(bars); ++i) {
            const auto &bar = layout.bars[i];
            // A small tolerance is used because a position reached by adding parts can differ in
            // its last bits from one product.
            EXPECT_NEAR(bar.rect.x(), bars[i].x * u, 1e-9) << i;
            EXPECT_NEAR(bar.rect.y(), bars[i].y * u, 1e-9) << i;
            EXPECT_NEAR(bar.rect.width(), bars[i].width * u, 1e-9) << i;
            EXPECT_NEAR(bar.rect.height(), bars[i].height * u, 1e-9) << i;
            // Half the height makes the ends fully round: a bar 3.5 units high gets a radius of
            // 1.75.
            EXPECT_DOUBLE_EQ(bar.radius, bar.rect.height() / 2);
            EXPECT_EQ(bar.role, bars[i].role);
        }

        // The code box spans the document's inner width; its content needs about 70u.
        EXPECT_NEAR(layout.codeBox.rect.left(), 25 * u, 1e-9);
        EXPECT_NEAR(layout.codeBox.rect.right(), size.width() - 8 * u, 1e-9);
        // The token row ends at 36 + 3.5 = 39.5 units, so the box starts 5 below it.
        EXPECT_NEAR(layout.codeBox.rect.top(), 44.5 * u, 1e-9);
        EXPECT_NEAR(layout.codeBox.rect.height(), 17 * u, 1e-9);
        EXPECT_DOUBLE_EQ(layout.codeBox.radius, 3 * u);
        EXPECT_EQ(layout.codeBox.role, &MorvanePalette::surfaceRaised);
        ASSERT_EQ(layout.codeBars.size(), 2u);
        EXPECT_NEAR(layout.codeBars[0].rect.width(), 30 * u, 1e-9);
        EXPECT_NEAR(layout.codeBars[1].rect.width(), 44 * u, 1e-9);
        EXPECT_DOUBLE_EQ(layout.codeBars[1].opacity, 0.75);
        EXPECT_EQ(layout.codeBars[0].role, &MorvanePalette::accent);
        // The box ends at 44.5 + 17 = 61.5 units. With 8 more that is 69.5, well inside the height
        // of 92.
        EXPECT_LE(layout.codeBox.rect.bottom() + 8 * u, size.height());

        // Nothing is cut off by the picture's edges.
        for (const auto *group : {&layout.dots, &layout.bars, &layout.codeBars}) {
            for (const auto &shape : *group) {
                // Touching an edge still counts as contained, so a shape may reach the border but
                // not cross it.
                EXPECT_TRUE(layout.bounds.contains(shape.rect));
            }
        }
    }
}

} // namespace
} // namespace morvane
