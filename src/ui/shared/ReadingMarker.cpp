/*
 * Draws a bar marking the block being read, on an overlay that covers the container and lets
 * clicks through. Setting anchors or a block, refresh() and the filtered events all end in
 * place(), which finds the bar's target and decides whether it fades, glides or jumps. The top,
 * height and opacity are animated values whose changes repaint the overlay, and painting reads
 * their current state.
 */
#include "ui/shared/ReadingMarker.hpp"

#include <QEvent>
#include <QPainter>

#include "app/shared/KitGeometry.hpp"
#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

const Motion glide = Motion::spring(0.28, 0.82);
const Motion fade = Motion::easeOut(0.2);

} // namespace

ReadingMarker::ReadingMarker(QWidget *container)
    : QWidget(container), m_environment(new EnvironmentFollower(this)),
      m_top(new AnimatedValue(0, this)), m_height(new AnimatedValue(12, this)),
      m_opacity(new AnimatedValue(0, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    for (AnimatedValue *value : {m_top, m_height, m_opacity}) {
        connect(value, &AnimatedValue::changed, this, qOverload<>(&QWidget::update));
    }
    // Qt does not resize a child with its parent unless a layout does so, hence the filter that
    // follows the container's size.
    if (container != nullptr) {
        container->installEventFilter(this);
        setGeometry(container->rect());
    }
    raise();
}

void ReadingMarker::setAnchors(const BlockBounds &anchors)
{
    m_anchors = anchors;
    place(false);
}

void ReadingMarker::setBlock(std::optional<int> block)
{
    // Compared before the store: going from block 2 to 5 while the bar is shown glides, while
    // setting 5 again just puts it in place.
    const bool changed = block != m_block;
    m_block = block;
    place(changed);
}

void ReadingMarker::refresh()
{
    place(false);
}

std::optional<QRectF> ReadingMarker::barTarget() const
{
    if (!m_block) {
        return std::nullopt;
    }
    // Asked for relative to the container, whose coordinates are also the overlay's own, since the
    // overlay starts at the container's origin.
    const auto block = m_anchors.rect(*m_block, parentWidget());
    if (!block) {
        return std::nullopt;
    }
    return readingMarkerBar(*block);
}

QRectF ReadingMarker::barRect() const
{
    return {m_x, m_top->value(), 3, m_height->value()};
}

double ReadingMarker::opacity() const
{
    return m_opacity->value();
}

void ReadingMarker::watch(QWidget *view)
{
    if (view == m_watched) {
        return;
    }
    if (m_watched != nullptr) {
        m_watched->removeEventFilter(this);
    }
    m_watched = view;
    if (view != nullptr) {
        view->installEventFilter(this);
    }
}

void ReadingMarker::place(bool blockChanged)
{
    // The view of the block read, moved or resized (layout, scrolling inside it), takes the
    // bar along at once; no other block's view is watched.
    watch(m_block ? m_anchors.view(*m_block) : nullptr);
    const auto bar = barTarget();
    if (!bar) {
        if (m_shown) {
            // The top and height are left alone, so the bar fades out where it stood.
            m_shown = false;
            m_opacity->animateTo(0, fade);
        }
        return;
    }
    m_x = bar->left();
    if (!m_shown) {
        // Appearing: no glide from wherever the bar was last.
        m_top->setImmediately(bar->top());
        m_height->setImmediately(bar->height());
        m_shown = true;
        m_opacity->animateTo(1, fade);
    } else if (blockChanged) {
        m_top->animateTo(bar->top(), glide);
        m_height->animateTo(bar->height(), glide);
    } else {
        // The same block may have moved, so the bar goes straight to it; a glide would trail
        // behind a scroll or resize.
        m_top->setImmediately(bar->top());
        m_height->setImmediately(bar->height());
    }
    // The horizontal position is a plain field, not an animated value, so a change in it alone
    // would not cause a repaint.
    update();
}

bool ReadingMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place(false);
    } else if (watched == m_watched.data() &&
               (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ReadingMarker::paintEvent(QPaintEvent *)
{
    if (m_opacity->value() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity->value());
    painter.fillPath(roundedRect(barRect(), 1.5),
                     color(m_environment->environment().palette().accent));
}

} // namespace morvane
