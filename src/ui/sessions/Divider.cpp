/*
 * Paints a hairline by fixing one dimension at a single pixel and letting the other expand with
 * the layout. The border colour is looked up at each paint, so a repaint picks up the current
 * palette.
 */
#include "ui/sessions/Divider.hpp"

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_environment(new EnvironmentFollower(this))
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color(m_environment->environment().palette().border));
}

} // namespace morvane
