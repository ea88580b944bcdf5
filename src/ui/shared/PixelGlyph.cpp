/*
 * Paints a cell pattern in one colour, asking the layout for the cell rectangles at each paint so
 * that they follow the widget's current size.
 */
#include "ui/shared/PixelGlyph.hpp"

#include <QPainter>

namespace morvane {

PixelGlyph::PixelGlyph(PixelPattern pattern, QColor color, QWidget *parent)
    : QWidget(parent), m_pattern(std::move(pattern)), m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PixelGlyph::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void PixelGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen no outline widens the cells into the gaps between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    for (const QRectF &cell : PixelGlyphLayout::cells(m_pattern, size())) {
        painter.drawRect(cell);
    }
}

} // namespace morvane
