/*
 * Draws one checkable tab title and reports the size it needs. The zoom is fixed at construction,
 * so another zoom needs a new button. Fonts, colours and scaled lengths come from a SessionsLook
 * built afresh on each measurement and paint, while the checked state kept by QAbstractButton
 * picks weight, colour and underline.
 */
#include "ui/sessions/SessionTabButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/sessions/SessionsLook.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double sidePadding = 10;
constexpr double topPadding = 8;
constexpr double bottomPadding = 7;
constexpr double barHeight = 1.5;

} // namespace

SessionTabButton::SessionTabButton(const QString &title, double zoom, QWidget *parent)
    : QAbstractButton(parent), m_zoom(zoom), m_environment(new EnvironmentFollower(this))
{
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    clickable(this);
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QFont SessionTabButton::titleFont() const
{
    return SessionsLook(this, m_zoom)
        .ui(11.5, isChecked() ? FontWeight::medium : FontWeight::regular);
}

// The font is already zoomed, so only the paddings are scaled here. At zoom 1 a title 60.2 wide
// asks for 60.2 + 20, rounded up to 81, so the text is never cut by a fraction.
QSize SessionTabButton::sizeHint() const
{
    const SessionsLook look(this, m_zoom);
    // Measured in the heavier face, so selecting a tab never moves its neighbours.
    const QFontMetricsF metrics(look.ui(11.5, FontWeight::medium));
    return {
        static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * look.pt(sidePadding))),
        static_cast<int>(
            std::ceil(metrics.height() + look.pt(topPadding) + look.pt(bottomPadding)))};
}

void SessionTabButton::paintEvent(QPaintEvent *)
{
    const SessionsLook look(this, m_zoom);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont());
    painter.setPen(
        look.color(isChecked() ? &MorvanePalette::textPrimary : &MorvanePalette::textTertiary));
    // The text is centred between the two paddings, which leaves the underline room of its own:
    // 1.5 points inside the 7 of the bottom padding.
    const QRectF label(0, look.pt(topPadding), width(),
                       height() - look.pt(topPadding) - look.pt(bottomPadding));
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, text());
    if (isChecked()) {
        painter.fillRect(QRectF(0, height() - look.pt(barHeight), width(), look.pt(barHeight)),
                         look.color(&MorvanePalette::accent));
    }
    if (showsFocusMark(this)) {
        painter.setPen(QPen(look.color(&MorvanePalette::accent), 1, Qt::DotLine));
        // A one-pixel outline from drawRect reaches one pixel past the rectangle's width and
        // height, so both shrink by one to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace morvane
