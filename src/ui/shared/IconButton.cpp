/*
 * Paints a themed symbol in a fixed square, over a rounded ground while hovered. Clicks and the
 * hover flag come from the base classes; the environment follower repaints it when the palette
 * changes.
 */
#include "ui/shared/IconButton.hpp"

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

IconButton::IconButton(const QString &symbol, const QString &help, std::optional<QColor> tint,
                       QWidget *parent)
    : HoverButton(parent), m_symbol(symbol), m_tint(tint),
      m_environment(new EnvironmentFollower(this))
{
    setFixedSize(24, 24);
    // The help text doubles as the accessible name, as the button shows no text.
    setToolTip(help);
    setAccessibleName(help);
    clickable(this);
}

QColor IconButton::symbolColor() const
{
    // Looked up at each call, so an untinted symbol takes on a new palette at the next paint.
    return m_tint ? *m_tint : color(m_environment->environment().palette().textSecondary);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, 24, 24);
    if (isHovering()) {
        painter.fillPath(roundedRect(frame, 6),
                         color(m_environment->environment().palette().surfaceRaised));
    }
    const double glyph = 12;
    SymbolImage::paintTinted(
        painter,
        QRectF(frame.center().x() - glyph / 2, frame.center().y() - glyph / 2, glyph, glyph),
        m_symbol, symbolColor());
}

} // namespace morvane
