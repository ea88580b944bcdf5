/*
 * Paints the optional fill and outline first, then lets SessionLabel draw its text over them.
 */
#include "ui/sessions/FramedLabel.hpp"

#include <QPainter>

namespace morvane {

FramedLabel::FramedLabel(const QString &text, Style style, double zoom, PaletteRole fill,
                         PaletteRole stroke, double strokeOpacity, double radius, QWidget *parent)
    : SessionLabel(text, style, zoom, parent), m_zoom(zoom), m_fill(fill), m_stroke(stroke),
      m_strokeOpacity(strokeOpacity), m_radius(radius)
{
}

void FramedLabel::paintEvent(QPaintEvent *event)
{
    {
        const SessionsLook look(this, m_zoom);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel on each side keeps the one-unit outline inside the widget. A 40 by 20 label
        // gives a 39 by 19 shape, and a negative radius then becomes 9.5, half its height.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = m_radius < 0 ? shape.height() / 2 : look.pt(m_radius);
        painter.setBrush(m_fill ? QBrush(look.color(m_fill)) : QBrush(Qt::NoBrush));
        painter.setPen(m_stroke ? QPen(look.color(m_stroke, m_strokeOpacity), 1) : QPen(Qt::NoPen));
        painter.drawRoundedRect(shape, radius, radius);
    }
    SessionLabel::paintEvent(event);
}

} // namespace morvane
