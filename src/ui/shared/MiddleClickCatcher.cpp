/*
 * Filters a row's mouse events so that a middle click runs a callback, without the row's class
 * taking part. A middle press arms the catcher; the next middle release disarms it, and runs the
 * action if it falls inside the row. Middle-button events stop here, the rest pass on.
 */
#include "ui/shared/MiddleClickCatcher.hpp"

#include <QMouseEvent>
#include <QWidget>

namespace morvane {

MiddleClickCatcher::MiddleClickCatcher(QWidget *row, std::function<void()> action)
    : QObject(row), m_row(row), m_action(std::move(action))
{
    row->installEventFilter(this);
}

void MiddleClickCatcher::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

bool MiddleClickCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_row) {
        return false;
    }
    const auto type = event->type();
    // Qt sends a double click in place of the second press, so it has to arm too, or the second of
    // two quick clicks would be lost.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::MiddleButton) {
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        const bool inside = m_row->rect().contains(mouse->position().toPoint());
        if (m_pressed && inside && m_action) {
            m_action();
        }
        m_pressed = false;
    } else {
        // Taking the press keeps the release coming here, wherever the pointer goes.
        m_pressed = true;
    }
    return true;
}

MiddleClickCatcher *onMiddleClick(QWidget *row, std::function<void()> action)
{
    // Reused, so that redrawing a row does not pile up filters on it.
    if (auto *existing =
            row->findChild<MiddleClickCatcher *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setAction(std::move(action));
        return existing;
    }
    return new MiddleClickCatcher(row, std::move(action));
}

} // namespace morvane
