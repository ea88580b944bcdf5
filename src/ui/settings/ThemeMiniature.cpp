/*
 * Draws a small picture of the main window from flat shapes in one theme's palette. The static
 * paint does all the drawing, so other widgets can use it with their own painter; the widget only
 * keeps a theme and a flag and passes them on at each paint event. ThemeMiniatureLayout gives the
 * geometry for a size, and ThemePickerRules chooses the palette.
 */
#include "ui/settings/ThemeMiniature.hpp"

#include <QPainter>

#include "app/settings/ThemeMiniatureLayout.hpp"
#include "app/settings/ThemePickerRules.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

QColor shade(const MorvanePalette &palette, const MiniatureShape &shape)
{
    // The shape holds a pointer to a palette member rather than a colour, so one layout serves
    // every theme.
    QColor colour = color(palette.*shape.role);
    // The opacity multiplies the role's own alpha: 0.5 of a colour with alpha 0.5 ends at 0.25.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * shape.opacity));
    return colour;
}

void fill(QPainter &painter, const MorvanePalette &palette, const MiniatureShape &shape)
{
    painter.fillPath(roundedRect(shape.rect, shape.radius), shade(palette, shape));
}

} // namespace

ThemeMiniature::ThemeMiniature(MorvaneTheme theme, bool prefersDark, QWidget *parent)
    : QWidget(parent), m_theme(std::move(theme)), m_prefersDark(prefersDark)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThemeMiniature::setTheme(const MorvaneTheme &theme, bool prefersDark)
{
    if (theme == m_theme && prefersDark == m_prefersDark) {
        return;
    }
    m_theme = theme;
    m_prefersDark = prefersDark;
    update();
}

void ThemeMiniature::paint(QPainter &painter, const QRectF &target, const MorvaneTheme &theme,
                           bool prefersDark)
{
    const MorvanePalette &palette = ThemePickerRules::miniaturePalette(theme, prefersDark);
    const ThemeMiniatureLayout layout = ThemeMiniatureLayout::make(target.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The layout knows only the target's size, so the origin moves first; the clip and all shapes
    // after it are in layout coordinates.
    painter.translate(target.topLeft());
    painter.setClipPath(roundedRect(layout.bounds, ThemeMiniatureLayout::cornerRadius));
    painter.fillRect(layout.bounds, color(palette.canvas));
    painter.fillRect(layout.rail, color(palette.surfaceSunken));
    for (const auto &dot : layout.dots) {
        fill(painter, palette, dot);
    }
    for (const auto &bar : layout.bars) {
        fill(painter, palette, bar);
    }
    const QPainterPath box = roundedRect(layout.codeBox.rect, layout.codeBox.radius);
    painter.save();
    // Intersecting keeps the outer rounded clip in force while the code bars are also cut to their
    // box.
    painter.setClipPath(box, Qt::IntersectClip);
    painter.fillPath(box, shade(palette, layout.codeBox));
    for (const auto &bar : layout.codeBars) {
        fill(painter, palette, bar);
    }
    // The border lies along the inside of the box.
    const double half = ThemeMiniatureLayout::codeBorderWidth / 2;
    painter.setPen(QPen(color(palette.border), ThemeMiniatureLayout::codeBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the path moves in by half the width, and the radius shrinks
    // equally, stopping at zero.
    painter.drawPath(roundedRect(layout.codeBox.rect.adjusted(half, half, -half, -half),
                                 std::max(0.0, layout.codeBox.radius - half)));
    painter.restore();
    painter.restore();
}

void ThemeMiniature::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_theme, m_prefersDark);
}

} // namespace morvane
