/*
 * Draws a content format's glyph centred in a square, scaled by the factor its icon content gives.
 * The widget's own painting and the static paint for row-drawing views share imageIn, so both
 * place the glyph alike.
 */
#include "ui/shared/FormatIcon.hpp"

#include <cmath>

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

FormatIcon::FormatIcon(ContentFormat format, double size, QWidget *parent)
    : QWidget(parent), m_format(format), m_size(size)
{
    // Rounded up so that a fractional size is not cut off: 13.5 gives a 14 × 14 widget.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

void FormatIcon::setFormat(ContentFormat format)
{
    if (format != m_format) {
        m_format = format;
        update();
    }
}

QSize FormatIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

namespace {

QRectF imageIn(const QRectF &square, ContentFormat format)
{
    // In a square of 20, a scale of 0.8 gives an image of 16 that starts 2 from the left and top.
    const double side = square.width() * formatIconContent(format).scale;
    const QPointF centre = square.center();
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

} // namespace

QRectF FormatIcon::imageRect() const
{
    return imageIn(QRectF(0, 0, m_size, m_size), m_format);
}

void FormatIcon::paint(QPainter &painter, const QRectF &square, ContentFormat format,
                       const QColor &colour)
{
    SymbolImage::paintTinted(painter, imageIn(square, format), formatIconContent(format).image,
                             colour);
}

void FormatIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, m_size, m_size), m_format, palette().color(QPalette::WindowText));
}

} // namespace morvane
