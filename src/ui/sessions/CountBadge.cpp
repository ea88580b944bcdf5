/*
 * Paints a raised, outlined capsule and then lets SessionLabel draw the count over it.
 */
#include "ui/sessions/CountBadge.hpp"

#include <QPainter>

namespace morvane {

CountBadge::CountBadge(const QString &count, double zoom, QWidget *parent)
    : SessionLabel(count, {9.5, FontWeight::regular, &MorvanePalette::textSecondary}, zoom, parent),
      m_zoom(zoom)
{
    const int side = SessionsLook(this, zoom).px(6);
    // Side margins keep the digits clear of the round ends.
    setContentsMargins(side, 0, side, 0);
    setAlignment(Qt::AlignCenter);
}

void CountBadge::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before the base class paints, because a widget allows
        // only one active painter at a time.
        const SessionsLook look(this, m_zoom);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = capsule.height() / 2;
        painter.setBrush(look.color(&MorvanePalette::surfaceRaised));
        painter.setPen(QPen(look.color(&MorvanePalette::border), 1));
        painter.drawRoundedRect(capsule, radius, radius);
    }
    SessionLabel::paintEvent(event);
}

} // namespace morvane
