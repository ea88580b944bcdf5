/*
 * Shows one line of text, cut with an ellipsis when the width is too small, and then offers the
 * full text as a tooltip. The text is flattened on entry, and the shown form is worked out from
 * the current font and width, so changes of text, mode, size or font refresh the tooltip.
 */
#include "ui/shared/ElidedLabel.hpp"

#include <QEvent>
#include <cmath>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

namespace morvane {

// Replaces character for character, so the length stays the same and "\r\n" becomes two spaces.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
    return line;
}

ElidedLabel::ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent)
    : QWidget(parent), m_text(oneLine(text)), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void ElidedLabel::setText(const QString &text)
{
    const QString line = oneLine(text);
    // Compared after flattening, so texts differing only in the kind of line break count as equal.
    if (line == m_text) {
        return;
    }
    m_text = line;
    setAccessibleName(m_text);
    refreshToolTip();
    updateGeometry();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        // The size hint does not depend on the mode, so no new layout is requested.
        refreshToolTip();
        update();
    }
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up, and a pixel to spare: at exactly its advance a text may still be cut.
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // An advance of 41.2 gives 42 plus the spare pixel, 43, before margins.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 1 + margins.left() +
                margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Lets a layout shrink the label to about the width of an ellipsis.
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")), sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refreshToolTip();
        updateGeometry();
    }
}

void ElidedLabel::refreshToolTip()
{
    // An empty string removes the tooltip once the whole text fits.
    setToolTip(isElided() ? m_text : QString());
}

} // namespace morvane
