/*
 * Paints a session status as one of four glyphs, with shape, tint and accessible name looked up in
 * StatusDotRule. The widget keeps a status and repaints when it changes. Its paintEvent passes
 * that status and the current palette to the static paint, which needs no widget, so rows painted
 * elsewhere get the same glyph.
 */
#include "ui/sessions/StatusDot.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/sessions/SessionComponents.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

StatusDot::StatusDot(ClaudeSessionStatus status, double size, QWidget *parent)
    : QWidget(parent), m_status(std::move(status)), m_environment(new EnvironmentFollower(this))
{
    // Widgets have whole-pixel sizes, so a fraction is rounded up: 7.5 gives an edge of 8.
    const int edge = static_cast<int>(std::ceil(size));
    setFixedSize(edge, edge);
    setAccessibleName(StatusDotRule::look(m_status).accessibleName);
}

// An equal status returns early and costs no repaint. Otherwise the accessible name is renewed
// together with the status, or a screen reader would go on announcing the old one.
void StatusDot::setStatus(const ClaudeSessionStatus &status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    setAccessibleName(StatusDotRule::look(m_status).accessibleName);
    update();
}

void StatusDot::paint(QPainter &painter, const QRectF &rect, const ClaudeSessionStatus &status,
                      const MorvanePalette &palette)
{
    using namespace StatusDotRule;
    const Look look = StatusDotRule::look(status);
    const QColor tint = color(palette.*(look.tint));
    const double size = std::min(rect.width(), rect.height());
    // The glyph takes the largest square centred in the rectangle: one of 12 by 8 gives a square
    // of 8 that begins 2 from the left.
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    // The painter may belong to a caller that goes on drawing, so its pen, brush and hints are put
    // back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = strokeShare * size;
    switch (look.glyph) {
    case Glyph::filledCircle:
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(square);
        break;
    case Glyph::openRing: {
        // The stroke runs along the circle itself, so half of it lies outside.
        QPen pen(tint, stroke, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts angles anticlockwise from three o'clock in 1/16 degrees; the gap begins
        // at twelve o'clock and the arc runs clockwise from its end.
        const int start =
            static_cast<int>(std::lround((90.0 - StatusDotRule::ringGap * 360.0) * 16));
        // A negative span runs clockwise. If the gap were 0.25, the start would be 0 and the span
        // -4320, drawing 270 degrees from three o'clock round to twelve.
        const int span =
            static_cast<int>(std::lround(-(1.0 - StatusDotRule::ringGap) * 360.0 * 16));
        painter.drawArc(square, start, span);
        break;
    }
    case Glyph::outline: {
        QPen pen(tint, stroke, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Moving in by half the stroke keeps the whole line inside the square: at size 8 with a
        // stroke of 1 the ellipse is 7 across and its outer edge measures 8.
        painter.drawEllipse(square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        break;
    }
    case Glyph::bar: {
        // The minimum keeps the bar from thinning away at small sizes, where its share of the size
        // would fall below it.
        const double height = std::max(barHeightShare * size, barMinimumHeight);
        const QRectF bar(square.left(), square.center().y() - height / 2, size, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawPath(roundedRect(bar, barCornerShare * size));
        break;
    }
    }
    painter.restore();
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_status, m_environment->environment().palette());
}

} // namespace morvane
