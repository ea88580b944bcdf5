#include "ui/shell/PaintMoments.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/shared/BenchmarkMoments.hpp"

namespace morvane {

PaintMoments::PaintMoments(QWidget &window) : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintMoments::~PaintMoments()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintMoments::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (const auto *widget = qobject_cast<QWidget *>(watched);
            widget && widget->window() == &m_window) {
            ++m_paints;
        }
        return false;
    case QEvent::Expose:
    case QEvent::UpdateRequest: {
        // The window paints its widgets and hands the result on while it handles these
        // events (an expose comes to its platform window, an update request to the widget):
        // the moment comes once it has, and only when something was painted.
        if (m_delivering || (watched != m_window.windowHandle() && watched != &m_window)) {
            return false;
        }
        const int before = m_paints;
        m_delivering = true;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (m_paints != before) {
            BenchmarkMoments::note("painted");
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace morvane
