/*
 * Checks how arbitrary zoom factors are mapped onto fixed ladders of steps, for TextScale (eight
 * steps, index 0 to 7) and for SessionsZoom. Nearest lookups are pinned at ties and beyond both
 * ends, and TextScale's steps also for their multipliers and labels.
 */
#include "core/settings/TextScale.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/settings/SessionsZoom.hpp"

namespace morvane {
namespace {

TEST(TextScale, SnapsMultipliersToTheNearestStep)
{
    // Zero, negative, infinite and NaN multipliers give the standard step 2, not an end of the
    // ladder. Finite positive ones clamp: 0.1 gives 0 and 5.0 gives 7.
    const struct {
        double multiplier;
        int index;
    } cases[] = {
        {0, 2},
        {-1, 2},
        {std::numeric_limits<double>::infinity(), 2},
        {std::numeric_limits<double>::quiet_NaN(), 2},
        {1.0, 2},
        {1.2, 3},
        {0.1, 0},
        {5.0, 7},
        {1.625, 5}, // halfway between 1.5 and 1.75: the lower step wins
        {1.875, 6},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextScale::nearest(c.multiplier).index, c.index) << c.multiplier;
    }
}

TEST(TextScale, EveryStepSurvivesARoundTripThroughItsMultiplier)
{
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(TextScale::nearest(TextScale{index}.multiplier()).index, index);
    }
    EXPECT_EQ(TextScale::standard().index, 2);
    EXPECT_EQ(TextScale::standard().multiplier(), 1.0);
}

TEST(TextScale, PercentLabelsRoundRatherThanTruncate)
{
    // In doubles 1.15 * 100 falls just below 115, so truncation would print 114%.
    const char *labels[] = {"75%", "85%", "100%", "115%", "130%", "150%", "175%", "200%"};
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(TextScale{index}.percentLabel(), labels[index]);
    }
}

TEST(SessionsZoom, NearestStepPrefersTheLowerStepAndClampsAtTheEnds)
{
    EXPECT_EQ(SessionsZoom::nearestStep(1.0), 2u);
    EXPECT_EQ(SessionsZoom::nearestStep(1.2), 4u);
    EXPECT_EQ(SessionsZoom::nearestStep(0.5), 0u);
    EXPECT_EQ(SessionsZoom::nearestStep(7.5), 6u);
    EXPECT_EQ(SessionsZoom::nearestStep(0.95), 1u); // tie between 0.9 and 1.0
}

} // namespace
} // namespace morvane
