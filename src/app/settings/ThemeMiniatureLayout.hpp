#pragma once

// Where each part of a theme's miniature lies: a small abstract main window (a rail with
// three dots, a document of coloured bars and a code box) measured in units of a 92nd of the
// picture's height, so that one picture serves the closed theme control and the larger
// cards. Colours are palette roles, resolved by whoever paints.

#include <vector>

#include <QRectF>
#include <QSizeF>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {

struct MiniatureShape {
    QRectF rect;
    double radius = 0;
    SrgbColor MorvanePalette::*role = &MorvanePalette::canvas;
    double opacity = 1;
};

struct ThemeMiniatureLayout {
    // The picture's own corner radius, in points whatever its size.
    static constexpr double cornerRadius = 7;
    // The code box's border, in points.
    static constexpr double codeBorderWidth = 1;

    double unit = 0;
    QRectF bounds;
    // Filled with `surfaceSunken`.
    QRectF rail;
    std::vector<MiniatureShape> dots;
    // The heading, two lines of text and the row of four token bars.
    std::vector<MiniatureShape> bars;
    // Filled with `surfaceRaised`, bordered in `border`.
    MiniatureShape codeBox;
    std::vector<MiniatureShape> codeBars;

    static ThemeMiniatureLayout make(QSizeF size);
};

} // namespace morvane
