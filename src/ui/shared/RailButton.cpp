#include "ui/shared/RailButton.hpp"

#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

RailButton::RailButton(bool isActive, const QString &help, Glyph glyph, QWidget *parent)
    : HoverButton(parent), m_isActive(isActive), m_glyph(std::move(glyph)),
      m_environment(new EnvironmentFollower(this))
{
    setFixedSize(28, 28);
    setToolTip(help);
    setAccessibleName(help);
    setCheckable(false);
    clickable(this);
}

RailButton::RailButton(const QString &symbol, bool isActive, const QString &help, QWidget *parent)
    : RailButton(
          isActive, help,
          [symbol](QPainter &painter, const QRectF &rect, const QColor &tint) {
              SymbolImage::paintTinted(painter, rect, symbol, tint);
          },
          parent)
{
}

void RailButton::setActive(bool active)
{
    if (active != m_isActive) {
        m_isActive = active;
        update();
    }
}

void RailButton::paintEvent(QPaintEvent *)
{
    const MorvanePalette &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, 28, 28);
    if (m_isActive) {
        painter.fillPath(roundedRect(frame, 7), color(palette.accentSoft));
    } else if (isHovering()) {
        painter.fillPath(roundedRect(frame, 7), color(palette.surfaceRaised));
    }
    // A symbol glyph is set at 13.5 points, the rail's glyph size.
    const double glyph = 13.5;
    const QRectF glyphRect(frame.center().x() - glyph / 2, frame.center().y() - glyph / 2, glyph,
                           glyph);
    if (m_glyph) {
        m_glyph(painter, glyphRect, color(m_isActive ? palette.accent : palette.textTertiary));
    }
}

} // namespace morvane
