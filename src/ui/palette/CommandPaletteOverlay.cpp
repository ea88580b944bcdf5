#include "ui/palette/CommandPaletteOverlay.hpp"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

#include "ui/palette/CommandPaletteView.hpp"

namespace morvane {

CommandPaletteOverlay::CommandPaletteOverlay(LibraryModel &library, PaletteHost host,
                                             QWidget *parent)
    : QWidget(parent), m_presenter(new CommandPalette(library, std::move(host), this)),
      m_panel(new CommandPaletteView(*m_presenter, this))
{
    setAccessibleName("Command palette");
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, static_cast<int>(0.35 * 255)));
    m_panel->setGraphicsEffect(shadow);
    if (parent != nullptr)
        parent->installEventFilter(this);
    fitToParent();
    raise();
}

void CommandPaletteOverlay::fitToParent()
{
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    m_panel->move((width() - m_panel->width()) / 2, topInset);
}

bool CommandPaletteOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToParent();
    return QWidget::eventFilter(watched, event);
}

void CommandPaletteOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.28 * 255)));
}

void CommandPaletteOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        m_presenter->dismiss();
}

} // namespace morvane
