#include "ui/documents/FileDropArea.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVariantAnimation>
#include <QWidget>

#include "app/files/FileDropOverlayLook.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "ui/documents/FileDropOverlay.hpp"

namespace morvane {

FileDropArea::FileDropArea(QWidget *host, FileDropDelegate::Open open,
                           FileDropDelegate::Reject reject)
    : QObject(host), m_host(host),
      m_delegate(new FileDropDelegate(std::move(open), std::move(reject), this)),
      m_overlay(new FileDropOverlay(host)), m_fade(new QVariantAnimation(this))
{
    host->setAcceptDrops(true);
    m_overlay->hide();
    m_overlay->setGeometry(host->rect());
    m_fade->setDuration(FileDropOverlayLook::fadeMilliseconds);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_overlay) {
            m_overlay->setPresence(value.toDouble());
        }
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_overlay && m_delegate->state().is(FileDropTarget::State::Case::inactive)) {
            m_overlay->hide();
        }
    });
    connect(m_delegate, &FileDropDelegate::stateChanged, this, &FileDropArea::follow);
    // Watching the whole application, not only the host: a child that takes drops of its own
    // (an editor, a search field) would otherwise keep dragged files from the window.
    qApp->installEventFilter(this);
}

FileDropArea::~FileDropArea()
{
    qApp->removeEventFilter(this);
}

bool FileDropArea::isInsideHost(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget != nullptr && (widget == m_host || m_host->isAncestorOf(widget));
}

bool FileDropArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_overlay) {
        m_overlay->setGeometry(m_host->rect());
        return false;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    if (!isInsideHost(watched)) {
        return false;
    }
    if (event->type() == QEvent::DragLeave) {
        // Moving from one child that takes drops to another leaves the first and enters the
        // second within one turn, so the overlay only dips for a moment.
        m_delegate->dropExited();
        return false;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    if (data == nullptr || !m_delegate->validateDrop(*data)) {
        return false;
    }
    // Every file drag is taken as a copy, even one that opens nothing: the drop must arrive
    // to say why nothing opened.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::DragEnter) {
        m_delegate->dropEntered(*data);
    } else if (event->type() == QEvent::DragMove) {
        if (m_delegate->state().is(FileDropTarget::State::Case::inactive)) {
            m_delegate->dropEntered(*data);
        }
    } else {
        m_delegate->performDrop(*data);
    }
    return true;
}

void FileDropArea::follow()
{
    if (!m_overlay) {
        return;
    }
    const FileDropTarget::State &state = m_delegate->state();
    const bool shown = !state.is(FileDropTarget::State::Case::inactive);
    m_overlay->setState(state);
    const bool reduceMotion = ViewEnvironment::of(m_host).accessibility().reduceMotion;
    const double target = shown ? 1.0 : 0.0;
    if (shown && !m_overlay->isVisible()) {
        m_overlay->setGeometry(m_host->rect());
        m_overlay->setPresence(0);
        m_overlay->raise();
        m_overlay->show();
    }
    m_fade->stop();
    if (reduceMotion || !m_host->isVisible()) {
        m_overlay->setPresence(target);
        m_overlay->setVisible(shown);
        return;
    }
    m_fade->setStartValue(m_overlay->presence());
    m_fade->setEndValue(target);
    m_fade->start();
}

} // namespace morvane
