/*
 * Draws a circular gauge: a full track, an arc over it for the share used and a percentage in the
 * centre. The widget holds the fraction and a diameter fixed at construction, while proportions,
 * tint and wording come from ContextRingRule. On each repaint paintEvent hands the current palette
 * and a font from labelFont to the static paint, which reads no widget state, so a ring can also
 * be drawn with another painter.
 */
#include "ui/sessions/ContextRing.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/sessions/SessionComponents.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

ContextRing::ContextRing(double fraction, double diameter, QWidget *parent)
    : QWidget(parent), m_fraction(fraction), m_diameter(diameter),
      m_environment(new EnvironmentFollower(this))
{
    const int edge = static_cast<int>(std::ceil(diameter));
    setFixedSize(edge, edge);
    setAccessibleName(ContextRingRule::accessibleName(fraction));
}

void ContextRing::setFraction(double fraction)
{
    m_fraction = fraction;
    // The percentage is painted rather than held by a label, so the accessible name has to be
    // renewed along with the fraction.
    setAccessibleName(ContextRingRule::accessibleName(fraction));
    update();
}

QFont ContextRing::labelFont(const QWidget *widget, double diameter)
{
    // The diameter is already zoomed.
    QFont font =
        SessionsLook(widget, 1.0).uiMono(ContextRingRule::labelShare * diameter, FontWeight::bold);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void ContextRing::paint(QPainter &painter, const QRectF &rect, double fraction,
                        const MorvanePalette &palette, const QFont &labelFont)
{
    const double diameter = std::min(rect.width(), rect.height());
    const double stroke = ContextRingRule::strokeShare * diameter;
    const QRectF square(rect.center().x() - diameter / 2, rect.center().y() - diameter / 2,
                        diameter, diameter);
    // The strokes run along the circle; inset by half a stroke so they stay inside.
    const QRectF circle = square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color(palette.border), stroke));
    painter.drawEllipse(circle);
    painter.setPen(
        QPen(color(palette.*ContextRingRule::tint(fraction)), stroke, Qt::SolidLine, Qt::RoundCap));
    const double arc = ContextRingRule::arcFraction(fraction);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock: 90 * 16 is
    // the top and a negative span runs clockwise. An arc share of 0.25 gives -1440, a quarter turn
    // ending at three o'clock.
    painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(arc * 360.0 * 16)));
    painter.setFont(labelFont);
    painter.setPen(color(palette.textSecondary));
    painter.drawText(square, Qt::AlignCenter, ContextRingRule::label(fraction));
    painter.restore();
}

void ContextRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_fraction, m_environment->environment().palette(),
          labelFont(this, m_diameter));
}

} // namespace morvane
