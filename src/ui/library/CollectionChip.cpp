/*
 * Measures and paints one capsule-shaped chip from the fonts and colours of the environment it
 * follows. The size is worked out from the same font and spacings that painting uses, so the two
 * have to be changed together. An empty name switches both to the symbol-only button.
 */
#include "ui/library/CollectionChip.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double symbolSide = 9;
constexpr double gap = 4;

} // namespace

CollectionChip::CollectionChip(const QString &symbol, const QString &name, QWidget *parent)
    : HoverButton(parent), m_symbol(symbol), m_name(name),
      m_environment(new EnvironmentFollower(this))
{
    setAccessibleName(name);
    // Fixed in both directions, so a full row grows wider and scrolls where it would otherwise
    // squeeze the chips.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clickable(this);
    // Another font gives another size, so the layout is told to ask for the hint again.
    connect(m_environment, &EnvironmentFollower::changed, this, [this] { updateGeometry(); });
}

void CollectionChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QFont CollectionChip::nameFont() const
{
    return TypographyFonts::ui(m_environment->environment().typography(), 11, FontWeight::medium);
}

QSize CollectionChip::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    if (isPlus())
        return {static_cast<int>(std::ceil(symbolSide + 14)),
                static_cast<int>(std::ceil(metrics.height() + 8))};
    // The 16 is 8 pixels of padding on each side. A name 40 pixels wide gives 16 + 9 + 4 + 40 =
    // 69; fractions are rounded up so that the text is not cut.
    const double width = 16 + symbolSide + gap + metrics.horizontalAdvance(m_name);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height() + 8))};
}

void CollectionChip::paintEvent(QPaintEvent *)
{
    const auto &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so the one-pixel outline falls on whole pixels and is not
    // clipped at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto shape = capsule(box);
    if (isPlus()) {
        painter.fillPath(shape, color(palette.surfaceRaised));
        const QPointF centre = box.center();
        SymbolImage::paintTinted(painter,
                                 QRectF(centre.x() - symbolSide / 2, centre.y() - symbolSide / 2,
                                        symbolSide, symbolSide),
                                 "plus", color(palette.textTertiary));
        return;
    }
    const QColor ink = color(m_selected ? palette.accent : palette.textSecondary);
    painter.fillPath(shape, color(m_selected ? palette.accentSoft : palette.surfaceRaised));
    if (m_selected) {
        QColor outline = color(palette.accent);
        outline.setAlphaF(0.4f);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(shape);
    }
    // The left half of the 16 pixels of padding in sizeHint.
    const double left = 8;
    SymbolImage::paintTinted(painter,
                             QRectF(left, (height() - symbolSide) / 2.0, symbolSide, symbolSide),
                             m_symbol, ink);
    // Replaces the faint outline pen that a selected chip has just used.
    painter.setPen(ink);
    painter.setFont(nameFont());
    painter.drawText(QRectF(left + symbolSide + gap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);
}

} // namespace morvane
