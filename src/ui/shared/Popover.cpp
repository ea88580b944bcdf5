/*
 * Shows a content widget in a popup window placed by an anchor control. open() measures, places
 * and then shows it. The window deletes itself once closed, so a plain pointer to it must not be
 * used after that. The anchor is held weakly, and without it the panel is shown without being
 * placed.
 */
#include "ui/shared/Popover.hpp"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr int border = 1;
// The gap between the control and the panel.
constexpr int gap = 4;

} // namespace

Popover::Popover(QWidget *content, QWidget *anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), m_content(content), m_anchor(anchor),
      m_environment(new EnvironmentFollower(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void Popover::open()
{
    adjustSize();
    if (m_anchor) {
        const QRect anchor = globalRect(*m_anchor);
        // bottom() is the last row inside the anchor, hence the + 1: an anchor on rows 100 to 119
        // puts the panel at 124, leaving four rows free.
        QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + 1 + gap);
        if (const QScreen *screen = m_anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow; a panel wider than the screen starts at its left edge.
            at.setX(
                std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
            // Flips above only when the whole panel fits there; otherwise it stays below.
            if (at.y() + height() > area.bottom() + 1 &&
                anchor.top() - gap - height() >= area.top()) {
                at.setY(anchor.top() - gap - height());
            }
        }
        move(at);
    }
    show();
}

void Popover::paintEvent(QPaintEvent *)
{
    const auto &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.fillRect(rect(), color(palette.surfaceRaised));
    painter.setPen(QPen(color(palette.borderStrong), border));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    // The press that closes the panel from its own control must not reach the control, or
    // it would open the panel again at once.
    const bool onAnchor =
        m_anchor && globalRect(*m_anchor).contains(event->globalPosition().toPoint());
    // Set before the base handler, which closes a popup on an outside press, and set anew on each
    // press so that an earlier value does not linger.
    setAttribute(Qt::WA_NoMouseReplay, onAnchor);
    QWidget::mousePressEvent(event);
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace morvane
