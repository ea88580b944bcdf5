#include "ui/prompt/CapturePromptHost.hpp"

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/clipboard/PendingCaptureController.hpp"
#include "app/prompt/CapturePromptContent.hpp"
#include "ui/prompt/CapturePromptView.hpp"

namespace morvane {

CapturePromptHost::CapturePromptHost(PendingCaptureController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_view(new CapturePromptView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The controller is asked at the moment of the click, so the offer then pending is the
    // one kept or dismissed.
    m_view->onKeep = [this] { m_controller.accept(); };
    m_view->onDismiss = [this] { m_controller.dismiss(); };
    connect(&controller, &PendingCaptureController::pendingChanged, this,
            &CapturePromptHost::refresh);
    connect(&controller, &PendingCaptureController::remainingFractionChanged, this,
            &CapturePromptHost::refreshRemaining);
    // Presses on the buttons go to the buttons; the card sees them first here.
    qApp->installEventFilter(this);
    refresh();
}

CapturePromptHost::~CapturePromptHost()
{
    qApp->removeEventFilter(this);
}

CapturePromptView *CapturePromptHost::view() const
{
    return m_controller.pending() ? m_view : nullptr;
}

bool CapturePromptHost::hasHeightForWidth() const
{
    return true;
}

int CapturePromptHost::heightForWidth(int width) const
{
    return m_controller.pending() ? layout()->totalHeightForWidth(width) : 0;
}

void CapturePromptHost::refresh()
{
    const auto &pending = m_controller.pending();
    m_view->setVisible(pending.has_value());
    if (pending) {
        m_view->setContent(CapturePromptContent::make(*pending, m_controller.remainingFraction()));
    }
    updateGeometry();
}

void CapturePromptHost::refreshRemaining()
{
    // Four times a second while an offer counts down: only the bar moves. Whether the card
    // shows a bar at all changes its height, which the whole refresh handles.
    const auto &remaining = m_controller.remainingFraction();
    if (!m_controller.pending() ||
        remaining.has_value() != m_view->content().remaining.has_value()) {
        refresh();
        return;
    }
    m_view->setRemaining(remaining);
}

bool CapturePromptHost::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget)) || !widget->isWidgetType()) {
        return false;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // An event that no child takes travels up to its parents, and this filter sees it at
    // each of them (sometimes as a copy): only its first receiver counts.
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == m_lastType && mouse->timestamp() == m_lastTimestamp && global == m_lastGlobal) {
        return false;
    }
    m_lastType = type;
    m_lastTimestamp = mouse->timestamp();
    m_lastGlobal = global;
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressedAt = global;
        m_dragging = false;
        return false;
    }
    // A button that a drag started on sees nothing more of it, so it never clicks.
    const bool onButton = qobject_cast<QAbstractButton *>(widget) != nullptr;
    if (type == QEvent::MouseMove && m_pressedAt && (mouse->buttons() & Qt::LeftButton)) {
        if (!m_dragging) {
            const QPoint moved = global - *m_pressedAt;
            if (std::hypot(moved.x(), moved.y()) < minimumDragDistance) {
                return false;
            }
            m_dragging = true;
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                button->setDown(false);
            }
        }
        if (onDrag) {
            onDrag();
        }
        return onButton;
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && m_pressedAt) {
        m_pressedAt.reset();
        if (m_dragging) {
            m_dragging = false;
            if (onDragEnded) {
                onDragEnded();
            }
            return onButton;
        }
    }
    return false;
}

} // namespace morvane
