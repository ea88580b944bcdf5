#pragma once

// Where the capture prompt's card goes and how a sideways drag ends, in desktop
// coordinates (origin at the top left, y growing downwards). The card sits in the top
// corner of the available area of the screen under the pointer, on the trailing side of
// the interface; a drag of a third of the card's width towards that side dismisses it.

#include <cstddef>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace morvane {

struct PromptScreen {
    QRect frame;
    // The frame without panels and docks.
    QRect available;
    bool operator==(const PromptScreen &) const = default;
};

// The desktop's screens in the system's order, and which one is the primary.
struct PromptScreenLayout {
    std::vector<PromptScreen> screens;
    std::optional<std::size_t> primary;
};

namespace CapturePromptGeometry {

inline constexpr int cardWidth = 340;
inline constexpr int sideMargin = 16;
inline constexpr int topMargin = 12;
// Just beyond the screen's edge, where a dismissed card slides to.
inline constexpr int slideOutOvershoot = 8;
inline constexpr double dismissDistance = cardWidth / 3.0;

// The first screen whose frame holds the pointer, else the primary; absent without either.
std::optional<PromptScreen> screenUnder(const PromptScreenLayout &layout, QPoint pointer);
// The screen showing most of `window`, else the primary.
std::optional<PromptScreen> screenOf(const PromptScreenLayout &layout, QRect window);

// The card's top-left corner; (0, 0) without any screen.
QPoint origin(const PromptScreenLayout &layout, QPoint pointer, QSize card,
              Qt::LayoutDirection direction);

// The card follows the pointer sideways only.
QPoint dragged(QPoint startOrigin, QPoint startPointer, QPoint pointer);

// How far the card moved towards the edge it is anchored at (negative: inwards).
double outwardDistance(int startX, int currentX, Qt::LayoutDirection direction);
bool dismisses(double outward);

// The x at which the card is just off the screen on its anchored side.
int slideOutX(std::optional<PromptScreen> screen, int cardWidth, Qt::LayoutDirection direction);

} // namespace CapturePromptGeometry

} // namespace morvane
