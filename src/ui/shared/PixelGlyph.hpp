#pragma once

// A small bitmap glyph drawn from a grid of cells, each a square with an even gap, the grid
// centred in whatever size the widget is given.

#include <QColor>
#include <QWidget>

#include "app/shared/KitGeometry.hpp"

namespace morvane {

class PixelGlyph : public QWidget {
    Q_OBJECT

public:
    PixelGlyph(PixelPattern pattern, QColor color, QWidget *parent = nullptr);

    static const PixelPattern &terminalPrompt() { return PixelGlyphLayout::terminalPrompt(); }
    static const PixelPattern &sparkle() { return PixelGlyphLayout::sparkle(); }

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PixelPattern m_pattern;
    QColor m_color;
};

} // namespace morvane
