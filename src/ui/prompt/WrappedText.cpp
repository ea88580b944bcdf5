/*
 * Wraps a text with QTextLayout and draws the resulting lines one by one. shownLines() does the
 * wrapping and keeps no cache: heightForWidth() counts its lines and paintEvent() draws them, so
 * the measured height and the painted text agree for the same width. setText() and setLook() store
 * their values, then ask for new geometry and a repaint.
 */
#include "ui/prompt/WrappedText.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace morvane {

WrappedText::WrappedText(int maxLines, QWidget *parent) : QWidget(parent), m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WrappedText::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappedText::setLook(const QFont &font, const QColor &color)
{
    m_font = font;
    m_color = color;
    updateGeometry();
    update();
}

QStringList WrappedText::shownLines(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) {
        return lines;
    }
    // Each paragraph of the text wraps on its own.
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(m_font);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // True on the last line allowed: with m_maxLines 2 it holds once one line is stored,
            // and with 0 it never holds.
            const bool full = m_maxLines > 0 && lines.size() == m_maxLines - 1;
            if (full) {
                // The last line allowed takes the rest of the text, cut at its tail.
                QStringList rest{paragraphs[p].mid(line.textStart())};
                // Later paragraphs follow on the same line: "a\nb\nc" cut to 2 lines shows "b c"
                // as its second, elided only if that is wider than the width.
                rest << paragraphs.mid(p + 1);
                const QString joined = rest.join(QLatin1Char(' ')).simplified();
                lines << metrics.elidedText(joined, Qt::ElideRight, width);
                layout.endLayout();
                return lines;
            }
            lines << paragraphs[p].mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

int WrappedText::heightForWidth(int width) const
{
    const auto count = shownLines(width).size();
    // Rounded up so that the last line is not clipped: 3 lines at a spacing of 15.4 need 46.2 and
    // get 47. An empty text gives 0.
    return static_cast<int>(std::ceil(QFontMetricsF(m_font).lineSpacing() * count));
}

QSize WrappedText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text)));
    // The preferred width stops at 300: a text 420 wide asks for 300 and the height of its wrapped
    // lines.
    return {std::min(width, 300), heightForWidth(std::min(width, 300))};
}

QSize WrappedText::minimumSizeHint() const
{
    return {20, static_cast<int>(std::ceil(QFontMetricsF(m_font).lineSpacing()))};
}

void WrappedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    double y = metrics.ascent();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (const QString &line : shownLines(width())) {
        const double x = rightToLeft ? width() - metrics.horizontalAdvance(line) : 0;
        painter.drawText(QPointF(x, y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace morvane
