/*
 * Tracks the pointer through enter and leave events and repaints, so subclasses can draw by
 * isHovering.
 */
#include "ui/shared/HoverButton.hpp"

namespace morvane {

void HoverButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isHovering = true;
    update();
}

void HoverButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovering = false;
    update();
}

} // namespace morvane
