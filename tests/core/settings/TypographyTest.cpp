/*
 * Checks how a typeset and a text scale become concrete point sizes, line spacing and font
 * families. Sizes are scaled and then put on a half-point grid, and faces are looked up by role
 * from the ids in the typeset. Half points are exact in binary, which is why most comparisons can
 * use plain equality.
 */
#include "core/settings/Typography.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

Typography at(double multiplier, TypeLeading leading = TypeLeading::normal)
{
    Typography typography;
    typography.scale = TextScale::nearest(multiplier);
    typography.typeset.leading = leading;
    return typography;
}

TEST(Typography, RoundsToHalfPointsHalfAwayFromZero)
{
    // Twice 11.25 is 22.5, which rounds away from zero to 23 and halves to 11.5. Rounding half to
    // even would give 11.0 instead.
    EXPECT_EQ(Typography::roundedToHalfPoint(11.25), 11.5);
    EXPECT_EQ(Typography::roundedToHalfPoint(20.1), 20.0);
    EXPECT_EQ(Typography::roundedToHalfPoint(-11.25), -11.5);
    EXPECT_EQ(Typography::roundedToHalfPoint(13.75), 14.0);
}

TEST(Typography, SizesReadingTextFromTheTypesetAndScale)
{
    // The body size of 15 at scale 0.75 is 11.25, which rounds up to 11.5; code at 14 gives
    // exactly 10.5. Level 0 gets the same size as level 4.
    const struct {
        double scale;
        double headings[5]; // levels 1, 2, 3, 4 and 0
        double lineSpacing;
        double body;
        double code;
    } cases[] = {
        {1.0, {24.5, 20.0, 17.5, 15.5, 15.5}, 9.0, 15.0, 14.0},
        {0.75, {18.5, 15.0, 13.0, 11.5, 11.5}, 7.0, 11.5, 10.5},
        {1.5, {37.0, 30.0, 26.5, 23.5, 23.5}, 13.5, 22.5, 21.0},
    };
    for (const auto &c : cases) {
        const Typography typography = at(c.scale);
        const int levels[] = {1, 2, 3, 4, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(typography.headingSize(levels[i]), c.headings[i])
                << "scale " << c.scale << " level " << levels[i];
        }
        EXPECT_EQ(typography.bodyLineSpacing(), c.lineSpacing) << c.scale;
        EXPECT_EQ(typography.bodySize(), c.body) << c.scale;
        EXPECT_EQ(typography.monoSize(), c.code) << c.scale;
    }
}

TEST(Typography, LeadingFactorsKeepTheirFloatingPointRounding)
{
    // Normal leading gives 9.0 at this scale. A product close to a quarter point can tip to the
    // other half step if its factors are multiplied in a different order.
    EXPECT_EQ(at(1.0, TypeLeading::tight).bodyLineSpacing(), 5.5);
    EXPECT_EQ(at(1.0, TypeLeading::relaxed).bodyLineSpacing(), 11.5);
    EXPECT_EQ(at(1.0, TypeLeading::loose).bodyLineSpacing(), 13.5);
}

TEST(Typography, CodeRatioAppliesAfterRounding)
{
    // The code ratio multiplies the rounded 14.0 and the result, 12.6, stays off the grid. The
    // body ratio below comes before the rounding: 15 times 0.85 is 12.75, which becomes 13.0.
    EXPECT_DOUBLE_EQ(at(1.0).monoSize(0.9), 0.9 * 14.0);
    EXPECT_EQ(at(1.0).bodySize(0.85), 13.0); // 12.75 rounds up
}

TEST(Typography, ResolvesRoleFaces)
{
    Typography typography;
    EXPECT_EQ(typography.selection(TypeRole::body), (FontSelection{"Inter", "Heebo"}));
    EXPECT_EQ(typography.selection(TypeRole::heading), (FontSelection{"Space Grotesk", "Heebo"}));
    // Code never gets an automatic companion; a fixed family it does get.
    EXPECT_EQ(typography.selection(TypeRole::mono),
              (FontSelection{"JetBrains Mono", std::nullopt}));
    typography.typeset.monoHebrew = HebrewChoice::family("rubik");
    EXPECT_EQ(typography.selection(TypeRole::mono), (FontSelection{"JetBrains Mono", "Rubik"}));
    // An unknown id builds the catalogue's default face, not a system font.
    typography.typeset.bodyFontID = "comic";
    EXPECT_EQ(typography.selection(TypeRole::body).latin, "Space Grotesk");
    EXPECT_EQ(Typography::standard(), Typography{});
}

} // namespace
} // namespace morvane
