#pragma once

// Measures of the small shared views that do not depend on a widget: the cells of a pixel
// glyph and the bar of the reading marker.

#include <vector>

#include <QRectF>
#include <QSizeF>

namespace morvane {

// Rows from the top, cells from the left; true is a filled cell.
using PixelPattern = std::vector<std::vector<bool>>;

namespace PixelGlyphLayout {

// A chevron over an underline, and a diamond; both 7 × 7.
const PixelPattern &terminalPrompt();
const PixelPattern &sparkle();

// The squares to fill for `pattern` in an area of `size`: square cells as large as fit,
// the grid (the first row's width by the row count) centred, each cell shrunk by 0.06 of a
// cell on every side. A row longer than the first draws past the grid on the right.
std::vector<QRectF> cells(const PixelPattern &pattern, QSizeF size);

} // namespace PixelGlyphLayout

// The reading marker beside a block: 3 wide, the block's height but at least 12, centred
// on the block's middle, its centre 14 left of the block's left edge.
QRectF readingMarkerBar(const QRectF &block);

} // namespace morvane
