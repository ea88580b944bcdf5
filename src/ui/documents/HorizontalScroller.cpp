#include "ui/documents/HorizontalScroller.hpp"

#include <algorithm>

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace morvane {

HorizontalScroller::HorizontalScroller(QWidget *content, bool showsBar, QWidget *parent)
    : QScrollArea(parent), m_showsBar(showsBar)
{
    setFrameShape(QFrame::NoFrame);
    // The strip itself never mirrors; a right-to-left content mirrors inside it.
    setLayoutDirection(Qt::LeftToRight);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(showsBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->adjustSize();
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int HorizontalScroller::contentHeight(int width) const
{
    const QWidget *content = widget();
    const QSize hint = content->sizeHint();
    const bool wider = hint.width() > width;
    return hint.height() + (m_showsBar && wider ? horizontalScrollBar()->sizeHint().height() : 0);
}

int HorizontalScroller::heightForWidth(int width) const
{
    return contentHeight(width);
}

QSize HorizontalScroller::sizeHint() const
{
    const QSize hint = widget()->sizeHint();
    return {hint.width(), contentHeight(hint.width())};
}

QSize HorizontalScroller::minimumSizeHint() const
{
    return {0, 0};
}

void HorizontalScroller::setStartsAtRightEnd(bool right)
{
    m_startsAtRight = right;
}

void HorizontalScroller::resizeEvent(QResizeEvent *event)
{
    QWidget *content = widget();
    // The content is at least as wide as the strip, so alignments inside it hold.
    content->resize(std::max(content->sizeHint().width(), viewport()->width()),
                    content->sizeHint().height());
    QScrollArea::resizeEvent(event);
    if (!m_placed && width() > 0) {
        m_placed = true;
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(m_startsAtRight ? bar->maximum() : bar->minimum());
    }
}

void HorizontalScroller::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const bool sideways =
        std::abs(delta.x()) > std::abs(delta.y()) || (event->modifiers() & Qt::ShiftModifier);
    if (!sideways) {
        event->ignore();
        return;
    }
    if (std::abs(delta.x()) >= std::abs(delta.y())) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Shift with an up-and-down wheel, a mouse's way sideways. The scroll area would hand
    // an up-and-down turn to its vertical bar, which has nowhere to go; the horizontal bar
    // takes it as a step (with Shift still held, a slider moves a page).
    QWheelEvent turn(event->position(), event->globalPosition(), event->pixelDelta(), delta,
                     event->buttons(), event->modifiers() & ~Qt::ShiftModifier, event->phase(),
                     event->inverted(), event->source());
    QCoreApplication::sendEvent(horizontalScrollBar(), &turn);
    event->setAccepted(turn.isAccepted());
}

} // namespace morvane
