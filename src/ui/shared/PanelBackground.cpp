#include "ui/shared/PanelBackground.hpp"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

// The border lies over the content, so it is a child kept above the others that lets every
// click through.
class PanelBackground::Outline final : public QWidget {
public:
    explicit Outline(PanelBackground *panel) : QWidget(panel), m_panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintOutline(painter, rect(), m_panel->m_environment->environment().palette());
    }

private:
    PanelBackground *m_panel;
};

PanelBackground::PanelBackground(bool raised, QWidget *parent) : QWidget(parent), m_raised(raised)
{
    // Made here, not in the initialiser list: adding a child already calls childEvent.
    m_environment = new EnvironmentFollower(this);
    m_outline = new Outline(this);
    connect(m_environment, &EnvironmentFollower::changed, m_outline, qOverload<>(&QWidget::update));
}

void PanelBackground::setRaised(bool raised)
{
    if (raised != m_raised) {
        m_raised = raised;
        update();
    }
}

void PanelBackground::paintFill(QPainter &painter, const QRectF &rect, bool raised,
                                const MorvanePalette &palette)
{
    if (rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedRect(rect, 10),
                     color(raised ? palette.surfaceRaised : palette.surface));
    painter.restore();
}

void PanelBackground::paintOutline(QPainter &painter, const QRectF &rect,
                                   const MorvanePalette &palette)
{
    if (rect.width() < 1 || rect.height() < 1) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color(palette.border), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke lies wholly inside: the path runs half a line width in from the edge.
    painter.drawPath(roundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 9.5));
    painter.restore();
}

void PanelBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter, rect(), m_raised, m_environment->environment().palette());
}

void PanelBackground::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_outline->setGeometry(rect());
}

void PanelBackground::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added() && m_outline != nullptr && event->child()->isWidgetType() &&
        event->child() != m_outline) {
        // A child added later would cover the border; lift the border once it is in place.
        QTimer::singleShot(0, m_outline, [outline = m_outline] { outline->raise(); });
    }
}

} // namespace morvane
