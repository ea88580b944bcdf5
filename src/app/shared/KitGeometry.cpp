/*
 * Works out the shapes of small painted views from plain numbers. The built-in glyphs are written
 * as rows of text, parsed once by pattern into grids of booleans and handed out by reference;
 * cells then turns a grid into the squares to fill, and readingMarkerBar places its bar
 * independently of them.
 */
#include "app/shared/KitGeometry.hpp"

#include <algorithm>
#include <string_view>

namespace morvane {
namespace {

PixelPattern pattern(std::initializer_list<std::string_view> rows)
{
    PixelPattern result;
    for (const std::string_view row : rows) {
        std::vector<bool> cells;
        for (const char cell : row) {
            // Only '#' fills a cell; the dots in the glyphs could be any other character.
            cells.push_back(cell == '#');
        }
        result.push_back(std::move(cells));
    }
    return result;
}

} // namespace

namespace PixelGlyphLayout {

const PixelPattern &terminalPrompt()
{
    static const PixelPattern glyph =
        pattern({".#.....", "..#....", "...#...", "..#....", ".#.....", ".......", "...###."});
    return glyph;
}

const PixelPattern &sparkle()
{
    static const PixelPattern glyph =
        pattern({"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."});
    return glyph;
}

std::vector<QRectF> cells(const PixelPattern &pattern, QSizeF size)
{
    std::vector<QRectF> result;
    const auto rows = static_cast<double>(pattern.size());
    // The first row gives the column count, so an empty one would lead to a division by zero
    // below.
    if (pattern.empty() || pattern.front().empty()) {
        return result;
    }
    const auto columns = static_cast<double>(pattern.front().size());
    // The tighter direction sets the cell. A 7 × 7 glyph in 70 × 84 gets cells of 10, starts at
    // (0, 7) and, with a gap of 0.6, fills squares of 8.8.
    const double cell = std::min(size.width() / columns, size.height() / rows);
    const double originX = (size.width() - cell * columns) * 0.5;
    const double originY = (size.height() - cell * rows) * 0.5;
    const double gap = cell * 0.06;
    for (std::size_t r = 0; r < pattern.size(); ++r) {
        for (std::size_t c = 0; c < pattern[r].size(); ++c) {
            if (pattern[r][c]) {
                result.emplace_back(originX + cell * static_cast<double>(c) + gap,
                                    originY + cell * static_cast<double>(r) + gap, cell - 2 * gap,
                                    cell - 2 * gap);
            }
        }
    }
    return result;
}

} // namespace PixelGlyphLayout

QRectF readingMarkerBar(const QRectF &block)
{
    // A block 8 high at left 40, top 100 gets a bar 12 high at (24.5, 98), reaching 2 past the
    // block above and below.
    const double height = std::max(block.height(), 12.0);
    const double centreX = block.left() - 14;
    return {centreX - 1.5, block.center().y() - height / 2, 3, height};
}

} // namespace morvane
