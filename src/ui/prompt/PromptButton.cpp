/*
 * Measures, paints and hit-tests a capsule button from one stored look and an optional hint.
 * sizeHint and paintEvent both lay out padding, label, gap and hint from the same constants and
 * fonts, so a change to one needs the matching change in the other. The setters ask for a new
 * layout as well as a repaint, because the fixed size policy makes the size hint the button's
 * size.
 */
#include "ui/prompt/PromptButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 5;
constexpr double hintSpacing = 6;
constexpr double hintOpacity = 0.75;

} // namespace

PromptButton::PromptButton(const QString &label, std::optional<QString> hint, QWidget *parent)
    : HoverButton(parent), m_hint(std::move(hint))
{
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clickable(this);
}

void PromptButton::setLook(const Look &look)
{
    m_look = look;
    updateGeometry();
    update();
}

void PromptButton::setHint(std::optional<QString> hint)
{
    if (hint != m_hint) {
        m_hint = std::move(hint);
        updateGeometry();
        update();
    }
}

QSize PromptButton::sizeHint() const
{
    const QFontMetricsF label(m_look.labelFont);
    double width = label.horizontalAdvance(text());
    double height = label.height();
    if (m_hint) {
        const QFontMetricsF hint(m_look.hintFont);
        width += hintSpacing + hint.horizontalAdvance(*m_hint);
        height = std::max(height, hint.height());
    }
    // A label 40 wide with a hint 10 wide gives 40 + 6 + 10 + 2 * 12 = 80. Rounding up keeps
    // fractional text widths from being cut.
    return {static_cast<int>(std::ceil(width + 2 * horizontalPadding)),
            static_cast<int>(std::ceil(height + 2 * verticalPadding))};
}

bool PromptButton::hitButton(const QPoint &pos) const
{
    return capsule(QRectF(rect())).contains(QPointF(pos));
}

void PromptButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule(QRectF(rect())), m_look.fill);
    const QFontMetricsF label(m_look.labelFont);
    double x = horizontalPadding;
    const double middle = height() / 2.0;
    painter.setPen(m_look.foreground);
    painter.setFont(m_look.labelFont);
    // drawText takes the baseline, so this centres the text around the middle: at height 24 with
    // ascent 10 and descent 4 the baseline is 12 + 3 = 15, and the text spans 5 to 19.
    painter.drawText(QPointF(x, middle + (label.ascent() - label.descent()) / 2), text());
    if (m_hint) {
        x += label.horizontalAdvance(text()) + hintSpacing;
        const QFontMetricsF hint(m_look.hintFont);
        QColor faded = m_look.foreground;
        faded.setAlphaF(faded.alphaF() * hintOpacity);
        painter.setPen(faded);
        painter.setFont(m_look.hintFont);
        painter.drawText(QPointF(x, middle + (hint.ascent() - hint.descent()) / 2), *m_hint);
    }
}

} // namespace morvane
