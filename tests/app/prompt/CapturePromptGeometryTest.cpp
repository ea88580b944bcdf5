#include "app/prompt/CapturePromptGeometry.hpp"

#include <gtest/gtest.h>

using namespace morvane;
namespace geometry = CapturePromptGeometry;

namespace {

// A laptop screen with a top panel, and a larger screen to its right whose panel is at
// its bottom and which starts lower.
PromptScreenLayout twoScreens()
{
    PromptScreenLayout layout;
    layout.screens = {
        {QRect(0, 0, 1440, 900), QRect(0, 28, 1440, 872)},
        {QRect(1440, 200, 2560, 1440), QRect(1440, 200, 2560, 1392)},
    };
    layout.primary = 0;
    return layout;
}

} // namespace

TEST(CapturePromptGeometry, PlacesTheCardInTheTopCornerOfTheScreenUnderThePointer)
{
    const QSize card(340, 150);
    const struct {
        QPoint pointer;
        Qt::LayoutDirection direction;
        QPoint origin;
    } cases[] = {
        // On the second screen: its available area's top right.
        {{2000, 900}, Qt::LeftToRight, {1440 + 2560 - 340 - 16, 200 + 12}},
        // On the first: below its top panel.
        {{10, 10}, Qt::LeftToRight, {1440 - 340 - 16, 28 + 12}},
        // Outside every screen (the gap under the first): the primary screen.
        {{100, 1000}, Qt::LeftToRight, {1440 - 340 - 16, 28 + 12}},
        // Right to left: the top left corner.
        {{2000, 900}, Qt::RightToLeft, {1440 + 16, 200 + 12}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(geometry::origin(twoScreens(), c.pointer, card, c.direction), c.origin)
            << c.pointer.x() << "," << c.pointer.y();
    }
    // No screen at all, or only one without a primary and away from the pointer.
    EXPECT_EQ(geometry::origin({}, {5, 5}, card, Qt::LeftToRight), QPoint(0, 0));
    auto orphan = twoScreens();
    orphan.primary.reset();
    EXPECT_EQ(geometry::origin(orphan, {100, 1000}, card, Qt::LeftToRight), QPoint(0, 0));
}

TEST(CapturePromptGeometry, ADragDismissesAtAThirdOfTheCardTowardsItsEdge)
{
    EXPECT_DOUBLE_EQ(geometry::dismissDistance, 113.33333333333333);
    EXPECT_TRUE(geometry::dismisses(113.33333333333333));
    EXPECT_FALSE(geometry::dismisses(113));
    EXPECT_TRUE(geometry::dismisses(geometry::outwardDistance(1000, 1114, Qt::LeftToRight)));
    EXPECT_FALSE(geometry::dismisses(geometry::outwardDistance(1000, 1113, Qt::LeftToRight)));
    // Inwards never dismisses, however far.
    EXPECT_FALSE(geometry::dismisses(geometry::outwardDistance(1000, 400, Qt::LeftToRight)));
    // Right to left, outwards is to the left.
    EXPECT_TRUE(geometry::dismisses(geometry::outwardDistance(1000, 886, Qt::RightToLeft)));
    EXPECT_FALSE(geometry::dismisses(geometry::outwardDistance(1000, 1200, Qt::RightToLeft)));

    // The card follows the pointer sideways only.
    EXPECT_EQ(geometry::dragged({1000, 40}, {1100, 60}, {1150, 400}), QPoint(1050, 40));
}

TEST(CapturePromptGeometry, ADismissedCardLeavesThroughTheEdgeOfItsScreen)
{
    const auto layout = twoScreens();
    const auto second = geometry::screenOf(layout, QRect(3600, 212, 340, 150));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(geometry::slideOutX(second, 340, Qt::LeftToRight), 1440 + 2560 + 8);
    EXPECT_EQ(geometry::slideOutX(second, 340, Qt::RightToLeft), 1440 - 340 - 8);
    // A card mostly on the first screen belongs to it; one off every screen, to the primary.
    EXPECT_EQ(geometry::screenOf(layout, QRect(1200, 300, 340, 150))->frame,
              layout.screens[0].frame);
    EXPECT_EQ(geometry::screenOf(layout, QRect(9000, 0, 340, 150))->frame, layout.screens[0].frame);
    EXPECT_EQ(geometry::slideOutX(std::nullopt, 340, Qt::LeftToRight), 8);
}
