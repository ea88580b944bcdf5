/*
 * Shortens its text at paint time to fit the contents width, leaving the stored text whole. The
 * Ignored policy and zero minimum width let a layout squeeze the label below its text's natural
 * width, which is what makes eliding happen.
 */
#include "ui/sessions/ElidedSessionLabel.hpp"

#include <QPainter>

namespace morvane {

ElidedSessionLabel::ElidedSessionLabel(const QString &text, Qt::TextElideMode mode, Style style,
                                       double zoom, QWidget *parent)
    : SessionLabel(text, style, zoom, parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedSessionLabel::minimumSizeHint() const
{
    return {0, SessionLabel::minimumSizeHint().height()};
}

void ElidedSessionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), m_mode, area.width()));
}

} // namespace morvane
