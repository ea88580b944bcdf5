/*
 * Works out the card's place, its drag and its exit from plain coordinates, keeping no state. The
 * pointer picks a screen, origin anchors the card in that screen's available area, and dragged,
 * outwardDistance and dismisses judge a drag from where it began.
 */
#include "app/prompt/CapturePromptGeometry.hpp"

namespace morvane::CapturePromptGeometry {
namespace {

std::optional<PromptScreen> primaryScreen(const PromptScreenLayout &layout)
{
    // The index is checked against the list, since a stale or wrong one would read past its end.
    if (layout.primary && *layout.primary < layout.screens.size()) {
        return layout.screens[*layout.primary];
    }
    return std::nullopt;
}

} // namespace

std::optional<PromptScreen> screenUnder(const PromptScreenLayout &layout, QPoint pointer)
{
    for (const auto &screen : layout.screens) {
        if (screen.frame.contains(pointer)) {
            return screen;
        }
    }
    return primaryScreen(layout);
}

std::optional<PromptScreen> screenOf(const PromptScreenLayout &layout, QRect window)
{
    std::optional<PromptScreen> best;
    long long bestArea = 0;
    for (const auto &screen : layout.screens) {
        const QRect shared = screen.frame.intersected(window);
        // Widened before multiplying, so the product is not computed in int.
        const long long area = static_cast<long long>(shared.width()) * shared.height();
        // Strictly greater, so on equal shares the earlier screen wins.
        if (!shared.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : primaryScreen(layout);
}

QPoint origin(const PromptScreenLayout &layout, QPoint pointer, QSize card,
              Qt::LayoutDirection direction)
{
    const auto screen = screenUnder(layout, pointer);
    if (!screen) {
        return {0, 0};
    }
    const QRect &area = screen->available;
    // Left to right, an area at x 0 and 1920 wide puts a 340 wide card at 1920 - 340 - 16 = 1564.
    const int x = direction == Qt::RightToLeft
                      ? area.x() + sideMargin
                      : area.x() + area.width() - card.width() - sideMargin;
    return {x, area.y() + topMargin};
}

QPoint dragged(QPoint startOrigin, QPoint startPointer, QPoint pointer)
{
    return {startOrigin.x() + (pointer.x() - startPointer.x()), startOrigin.y()};
}

double outwardDistance(int startX, int currentX, Qt::LayoutDirection direction)
{
    // The sign flips so that outward is positive in both directions. From 1564 to 1678 is 114,
    // past 340 / 3 (about 113.3), and dismisses; 113 does not.
    const double dx = currentX - startX;
    return direction == Qt::RightToLeft ? -dx : dx;
}

bool dismisses(double outward)
{
    return outward >= dismissDistance;
}

int slideOutX(std::optional<PromptScreen> screen, int width, Qt::LayoutDirection direction)
{
    // The whole frame counts here, not the available area, so the card also clears a panel at that
    // edge.
    const QRect frame = screen ? screen->frame : QRect();
    return direction == Qt::RightToLeft ? frame.x() - width - slideOutOvershoot
                                        : frame.x() + frame.width() + slideOutOvershoot;
}

} // namespace morvane::CapturePromptGeometry
