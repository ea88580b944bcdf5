/*
 * Checks which block counts as current at a vertical position: the one with the greatest top at or
 * above the line, whatever the input order. A line above every top, such as -5, gives the topmost
 * block, and an empty list gives no index.
 */
#include "core/rendering/ReadingPosition.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using ReadingPosition::Block;

TEST(ReadingPosition, PicksTheLowestBlockWhoseTopIsAtOrAboveTheLine)
{
    EXPECT_EQ(ReadingPosition::block(50, {}), std::nullopt);
    const std::vector<Block> ordered{{0, 0, 80}, {1, 100, 180}, {2, 200, 280}};
    const std::vector<Block> shuffled{ordered[2], ordered[0], ordered[1]};
    const struct {
        double y;
        int index;
    } cases[] = {{150, 1}, {100, 1}, {-5, 0}, {10'000, 2}, {90, 0} /* in a gap: the upper */};
    for (const auto &blocks : {ordered, shuffled}) {
        for (const auto &c : cases) {
            EXPECT_EQ(ReadingPosition::block(c.y, blocks), c.index) << c.y;
        }
    }
}

TEST(ReadingPosition, AmongEqualTopsTheLaterInputWins)
{
    const std::vector<Block> blocks{{7, 40, 60}, {3, 40, 90}};
    EXPECT_EQ(ReadingPosition::block(40, blocks), 3);
    EXPECT_EQ(ReadingPosition::block(500, blocks), 3);
    // 39 lies above both tops, and here the tie goes to the earlier input instead.
    EXPECT_EQ(ReadingPosition::block(39, blocks), 7);
}

} // namespace
} // namespace morvane
