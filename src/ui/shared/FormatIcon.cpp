#include "ui/shared/FormatIcon.hpp"

#include <cmath>

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

FormatIcon::FormatIcon(ContentFormat format, double size, QWidget *parent)
    : QWidget(parent), m_format(format), m_size(size)
{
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

QRectF FormatIcon::imageRect() const
{
    const double side = m_size * formatIconContent(m_format).scale;
    const QPointF centre = QRectF(0, 0, m_size, m_size).center();
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

void FormatIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paintTinted(painter, imageRect(), formatIconContent(m_format).image,
                             palette().color(QPalette::WindowText));
}

} // namespace morvane
