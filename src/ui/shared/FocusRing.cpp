/*
 * Stacks a content widget and a transparent overlay in one parent, both sized to the parent's
 * rectangle, and strokes the focus ring on the overlay. setFocused starts an opacity animation
 * whose steps repaint just the overlay, not this widget. Each resize lays out both children again
 * and rebuilds the content's mask, and event hands mouse events that land outside that mask back
 * to the content.
 */
#include "ui/shared/FocusRing.hpp"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

// Keeps no state of its own: opacity, accent and radius are read from the owner at each paint.
class FocusRing::Ring final : public QWidget {
public:
    explicit Ring(FocusRing *owner) : QWidget(owner), m_owner(owner)
    {
        // The overlay lies on top of the content and would otherwise swallow its mouse events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double opacity = m_owner->m_opacity->value();
        if (opacity <= 0) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        QColor accent = color(m_owner->m_environment->environment().palette().accent);
        accent.setAlphaF(accent.alphaF() * 0.65f);
        // A pen 2 wide reaches 1 to either side of its path, so a path 2 from the edge colours the
        // band from 1 to 3.
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        // 1 inside the edges, stroked inside that: the path runs 1 further in.
        painter.drawPath(roundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), m_owner->m_radius - 1));
    }

private:
    FocusRing *m_owner;
};

FocusRing::FocusRing(QWidget *content, double inset, double radius, QWidget *parent)
    : QWidget(parent), m_content(content), m_inset(inset), m_radius(radius),
      m_environment(new EnvironmentFollower(this)), m_opacity(new AnimatedValue(0, this)),
      m_ring(new Ring(this))
{
    // The ring became a child first, so the content added here would lie above it without the
    // raise.
    m_content->setParent(this);
    m_ring->raise();
    connect(m_opacity, &AnimatedValue::changed, m_ring, qOverload<>(&QWidget::update));
    connect(m_environment, &EnvironmentFollower::changed, m_ring, qOverload<>(&QWidget::update));
}

void FocusRing::setFocused(bool focused)
{
    // A repeated call with the same state must not restart the fade.
    if (focused == m_isFocused) {
        return;
    }
    m_isFocused = focused;
    m_opacity->animateTo(focused ? 1 : 0, Motion::easeOut(0.12));
}

double FocusRing::ringOpacity() const
{
    return m_opacity->value();
}

double FocusRing::ringOpacityTarget() const
{
    return m_opacity->target();
}

bool FocusRing::event(QEvent *event)
{
    // The clip hides the content's edge, but a click there (on the ring's line) is still
    // meant for the content.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // An event the content leaves unhandled comes back up here: pass it on, not back.
        if (m_forwarding) {
            return QWidget::event(event);
        }
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent forwarded(mouse->type(), m_content->mapFrom(this, mouse->position()),
                              mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        // sendEvent returns after delivery is done, so the flag covers exactly the time in which
        // the event can come back.
        m_forwarding = true;
        const bool handled = QCoreApplication::sendEvent(m_content, &forwarded);
        m_forwarding = false;
        // The content judged a copy; its verdict has to be carried over to the original event.
        event->setAccepted(forwarded.isAccepted());
        return handled;
    }
    default:
        return QWidget::event(event);
    }
}

void FocusRing::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
    m_ring->setGeometry(rect());
    // Widgets clip to a region, which has no partial pixels: the clip's corners are hard.
    const QRectF clip = QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    // With an inset of 3, a 400 × 300 area leaves the content a 394 × 294 rounded rectangle.
    m_content->setMask(QRegion(roundedRect(clip, m_radius).toFillPolygon().toPolygon()));
    m_ring->raise();
}

} // namespace morvane
