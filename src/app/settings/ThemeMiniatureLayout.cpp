/*
 * Turns a picture size into the rectangles of a miniature window. Nearly every measure is a
 * multiple of one unit taken from the height, so the width affects only the bounds and the code
 * box. The document is laid out by a cursor that moves down past each row and its gap, so changing
 * one row's height shifts all that follows it.
 */
#include "app/settings/ThemeMiniatureLayout.hpp"

#include <algorithm>

namespace morvane {
namespace {

// A pill: the corner radius is half the height.
MiniatureShape bar(double x, double y, double width, double height, SrgbColor MorvanePalette::*role,
                   double opacity = 1)
{
    return {QRectF(x, y, width, height), height / 2, role, opacity};
}

} // namespace

ThemeMiniatureLayout ThemeMiniatureLayout::make(QSizeF size)
{
    ThemeMiniatureLayout layout;
    // A negative height counts as zero and collapses the unit to 0; a height of 184 gives u = 2
    // and a rail 34 wide.
    const double u = std::max(0.0, size.height()) / 92;
    layout.unit = u;
    layout.bounds = QRectF(QPointF(0, 0), size);

    layout.rail = QRectF(0, 0, 17 * u, size.height());
    for (int i = 0; i < 3; ++i) {
        layout.dots.push_back({QRectF(5 * u, (10 + 12 * i) * u, 7 * u, 7 * u), 2 * u,
                               i == 0 ? &MorvanePalette::accent : &MorvanePalette::textTertiary,
                               i == 0 ? 1.0 : 0.5});
    }

    // The document: 8u in from the rail and every edge, rows 5u apart, top-aligned.
    const double left = 17 * u + 8 * u;
    double y = 8 * u;
    layout.bars.push_back(bar(left, y, 46 * u, 6 * u, &MorvanePalette::textPrimary));
    y += 6 * u + 5 * u;
    layout.bars.push_back(bar(left, y, 62 * u, 3.5 * u, &MorvanePalette::textSecondary));
    y += 3.5 * u + 5 * u;
    layout.bars.push_back(bar(left, y, 40 * u, 3.5 * u, &MorvanePalette::textSecondary));
    y += 3.5 * u + 5 * u;
    // The bars start at 25u, 40u, 59u and 72u, each 3u after the end of the one before.
    double x = left;
    for (const auto &[width, role] :
         {std::pair{12.0, &MorvanePalette::branch}, std::pair{16.0, &MorvanePalette::path},
          std::pair{10.0, &MorvanePalette::hash}, std::pair{14.0, &MorvanePalette::command}}) {
        layout.bars.push_back(bar(x, y, width * u, 3.5 * u, role));
        x += width * u + 3 * u;
    }
    y += 3.5 * u + 5 * u;

    // The code box stretches to the document's full inner width.
    const double boxWidth = std::max(0.0, size.width() - left - 8 * u);
    // The height sums padding, bar, gap, bar and padding to 17u, which is why the bars below sit
    // at 4u and 10u. A picture narrower than 33u gets a box of zero width.
    layout.codeBox = {QRectF(left, y, boxWidth, (4 + 3 + 3 + 3 + 4) * u), 3 * u,
                      &MorvanePalette::surfaceRaised, 1};
    layout.codeBars.push_back(bar(left + 4 * u, y + 4 * u, 30 * u, 3 * u, &MorvanePalette::accent));
    layout.codeBars.push_back(
        bar(left + 4 * u, y + 10 * u, 44 * u, 3 * u, &MorvanePalette::textPrimary, 0.75));
    return layout;
}

} // namespace morvane
