/*
 * Draws a theme as a button: a miniature over the whole card, then the caption capsule, checkmark,
 * outline and focus ring on top. captionText() shortens the name to the room available,
 * captionRect() wraps the capsule around the result, and paintEvent() uses both, so the three must
 * agree on paddings and moon size. The card does not change its own selection on a click; its
 * owner does that through setSelected().
 */
#include "ui/settings/ThemeCard.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "app/settings/ThemePickerRules.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/settings/ThemeMiniature.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double inset = 4; // between the card's edge and the capsule or checkmark
constexpr double padX = 5;  // inside the capsule
constexpr double padY = 2.5;
constexpr double moonGap = 3;
constexpr double moonSize = 7;
constexpr double checkmarkSize = 12;

} // namespace

ThemeCard::ThemeCard(MorvaneTheme theme, bool prefersDark, bool selected, QWidget *parent)
    : HoverButton(parent), m_theme(std::move(theme)), m_prefersDark(prefersDark),
      m_selected(selected), m_environment(new EnvironmentFollower(this))
{
    clickable(this);
    setFocusPolicy(Qt::StrongFocus);
    // Read from m_theme, as the parameter has already been moved from.
    setText(QString::fromStdString(m_theme.name));
    setAccessibleName(text());
    setMinimumWidth(static_cast<int>(ThemePickerRules::minimumColumnWidth));
    setFixedHeight(static_cast<int>(ThemePickerRules::cardHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool ThemeCard::showsMoon() const
{
    return ThemePickerRules::showsMoon(m_theme);
}

// Repaints only on a real change, so an owner can call this on all its cards after each choice at
// little cost.
void ThemeCard::setSelected(bool selected)
{
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void ThemeCard::setPrefersDark(bool prefersDark)
{
    if (prefersDark != m_prefersDark) {
        m_prefersDark = prefersDark;
        update();
    }
}

QSize ThemeCard::sizeHint() const
{
    return {static_cast<int>(ThemePickerRules::minimumColumnWidth),
            static_cast<int>(ThemePickerRules::cardHeight)};
}

QFont ThemeCard::captionFont() const
{
    return TypographyFonts::ui(m_environment->environment().typography(), 10, FontWeight::medium);
}

// The room is what is left after both insets, both paddings and the moon. A card 120 wide leaves
// 120 - 8 - 10 = 102, or 92 with a moon. The lower bound of 0 keeps a very narrow card from asking
// for a negative width.
QString ThemeCard::captionText() const
{
    const QFontMetricsF metrics(captionFont());
    const double room = width() - 2 * inset - 2 * padX - (showsMoon() ? moonGap + moonSize : 0);
    return metrics.elidedText(QString::fromStdString(m_theme.name), Qt::ElideRight,
                              std::max(0.0, room));
}

// Anchored to the lower left corner. With a font 12 high the capsule is 12 + 5 = 17 high, so on a
// card 80 high its top is at 80 - 4 - 17 = 59.
QRectF ThemeCard::captionRect() const
{
    const QFontMetricsF metrics(captionFont());
    const double textWidth = metrics.horizontalAdvance(captionText());
    const double width = padX + textWidth + (showsMoon() ? moonGap + moonSize : 0) + padX;
    const double height = std::max(metrics.height(), moonSize) + 2 * padY;
    return {inset, rect().height() - inset - height, width, height};
}

// An unselected card gives an empty rectangle, otherwise the square sits in the upper right
// corner.
QRectF ThemeCard::checkmarkRect() const
{
    if (!m_selected) {
        return {};
    }
    return {rect().width() - inset - checkmarkSize, inset, checkmarkSize, checkmarkSize};
}

void ThemeCard::paintEvent(QPaintEvent *)
{
    // This local hides QWidget::palette(), which is why the accent further down is read through
    // `this->`.
    const auto &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Has to come first, since it covers the full card and the rest is laid over it.
    ThemeMiniature::paint(painter, bounds, m_theme, m_prefersDark);

    // The caption: white on black at 55 % in a capsule.
    const QRectF caption = captionRect();
    // An alpha of 140 out of 255 is the 55 %.
    painter.fillPath(capsule(caption), QColor(0, 0, 0, 140));
    painter.setFont(captionFont());
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(captionFont());
    const QString name = captionText();
    const double textWidth = metrics.horizontalAdvance(name);
    // Drawn text is clipped to its rectangle, so the extra unit keeps rounding from cutting the
    // last letter.
    painter.drawText(QRectF(caption.left() + padX, caption.top(), textWidth + 1, caption.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (showsMoon()) {
        const QRectF moon(caption.left() + padX + textWidth + moonGap,
                          caption.center().y() - moonSize / 2, moonSize, moonSize);
        SymbolImage::paintTinted(painter, moon, "moon.fill", Qt::white);
    }

    // The interface accent is the platform's, not the theme's.
    const QColor accent = this->palette().color(QPalette::Active, QPalette::Highlight);
    if (m_selected) {
        const QRectF mark = checkmarkRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(mark);
        // Shrinks the 12-unit disc by 2.5 on each side, leaving a 7-unit square for the tick.
        SymbolImage::paintTinted(painter, mark.adjusted(2.5, 2.5, -2.5, -2.5), "checkmark",
                                 Qt::white);
    }

    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        // A pen is centred on its path, so an inset of 1 makes this line cover 0 to 2 from the
        // edge. The thinner line of an unselected card, inset by 0.5, covers 0 to 1.
        painter.setPen(QPen(accent, 2));
        painter.drawPath(roundedRect(bounds.adjusted(1, 1, -1, -1), 6));
    } else {
        QColor line = color(palette.textPrimary);
        line.setAlphaF(0.12f);
        painter.setPen(QPen(line, 1));
        painter.drawPath(roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 6.5));
    }
    // Inset by 2.5, the ring covers 2 to 3 from the edge, directly inside the selected outline, so
    // both show when a selected card has focus.
    if (hasFocus()) {
        QColor ring = accent;
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        painter.drawPath(roundedRect(bounds.adjusted(2.5, 2.5, -2.5, -2.5), 5));
    }
}

} // namespace morvane
