/*
 * Draws a small clickable preview of a Latin and a Hebrew sample in the selected faces.
 * setSelection() builds the font once, and sizeHint() and paintEvent() both measure with it; the
 * colours are read from the environment's palette at each paint.
 */
#include "ui/settings/FontSample.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/settings/FaceMenu.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double gap = 6;
constexpr double narrowest = 44;

} // namespace

FontSample::FontSample(QWidget *parent)
    : HoverButton(parent), m_environment(new EnvironmentFollower(this))
{
    clickable(this);
    setFocusPolicy(Qt::StrongFocus);
    // Gives m_font a value before the first size hint or paint.
    setSelection(FontSelection::standard());
}

void FontSample::setSelection(const FontSelection &selection)
{
    m_selection = selection;
    m_font = TypographyFonts::selectionFont(selection, FontWeight::regular, 15);
    // The new face may be wider or taller, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize FontSample::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const double width = metrics.horizontalAdvance(FaceMenu::sampleLatin()) + gap +
                         metrics.horizontalAdvance(FaceMenu::sampleHebrew());
    // Text 37.4 wide gives 44, and 50.3 gives 51: rounding down would leave less room than the
    // text measures.
    return {static_cast<int>(std::ceil(std::max(narrowest, width))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void FontSample::paintEvent(QPaintEvent *)
{
    const auto &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering() || hasFocus() || isDown()) {
        QColor ground = color(palette.textPrimary);
        ground.setAlphaF(isDown() ? 0.12f : 0.06f);
        painter.fillPath(roundedRect(QRectF(rect()), 5), ground);
    }
    const QFontMetricsF metrics(m_font);
    const double latin = metrics.horizontalAdvance(FaceMenu::sampleLatin());
    const double width = latin + gap + metrics.horizontalAdvance(FaceMenu::sampleHebrew());
    // A text 38 wide in a button 44 wide starts at 3; in a button narrower than the text it starts
    // at 0 and runs off the right.
    const double left = std::max(0.0, (rect().width() - width) / 2);
    const double baseline = (rect().height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(m_font);
    painter.setPen(color(palette.textPrimary));
    painter.drawText(QPointF(left, baseline), FaceMenu::sampleLatin());
    painter.setPen(color(palette.textSecondary));
    painter.drawText(QPointF(left + latin + gap, baseline), FaceMenu::sampleHebrew());
}

} // namespace morvane
