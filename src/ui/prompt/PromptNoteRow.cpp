/*
 * Paints the symbol itself and leaves the text beside it to a child WrappedText, which is placed
 * by hand because the row has no layout. The symbol font's height gives the side of the symbol's
 * square, and that plus a fixed gap is where the text starts. Measuring, placing and painting all
 * derive from this one size, so they have to change together.
 */
#include "ui/prompt/PromptNoteRow.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include "ui/prompt/WrappedText.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr int noteSpacing = 5;

} // namespace

PromptNoteRow::PromptNoteRow(const QString &symbol, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_text(new WrappedText(0, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth, as wrapped text needs more height in a narrower
    // row.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PromptNoteRow::setText(const QString &text)
{
    m_text->setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QString PromptNoteRow::text() const
{
    return m_text->text();
}

void PromptNoteRow::setLook(const QFont &symbolFont, const QFont &textFont, const QColor &color)
{
    m_symbolFont = symbolFont;
    m_textFont = textFont;
    m_color = color;
    m_text->setLook(textFont, color);
    // A new symbol font can move the text's left edge without any resize following, so the text is
    // placed again here.
    placeText();
    updateGeometry();
    update();
}

double PromptNoteRow::symbolSize() const
{
    return std::ceil(QFontMetricsF(m_symbolFont).height());
}

int PromptNoteRow::heightForWidth(int width) const
{
    // A symbol of 14 in a row 200 wide leaves 200 - 14 - 5 = 181 for the text.
    const int textWidth = width - static_cast<int>(symbolSize()) - noteSpacing;
    return std::max(m_text->heightForWidth(textWidth), static_cast<int>(symbolSize()));
}

QSize PromptNoteRow::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    return {static_cast<int>(symbolSize()) + noteSpacing + text.width(),
            heightForWidth(static_cast<int>(symbolSize()) + noteSpacing + text.width())};
}

void PromptNoteRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeText();
}

void PromptNoteRow::placeText()
{
    const int left = static_cast<int>(symbolSize()) + noteSpacing;
    // A row narrower than symbol and gap gives the text a width of 0 instead of a negative one.
    const int textWidth = std::max(0, width() - left);
    const QRect area(left, 0, textWidth, m_text->heightForWidth(textWidth));
    // Mirrors the area when the layout runs right to left, so the text moves to the left of the
    // symbol.
    m_text->setGeometry(QStyle::visualRect(layoutDirection(), rect(), area));
}

void PromptNoteRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = symbolSize();
    // Level with the first line of the text.
    const double lineHeight = QFontMetricsF(m_textFont).lineSpacing();
    // A line height of 18 and a symbol of 12 give a top of 3; a symbol taller than the line starts
    // at 0.
    const double top =
        std::max(0.0, (std::min(lineHeight, static_cast<double>(height())) - size) / 2);
    const QRect area(0, static_cast<int>(top), static_cast<int>(size), static_cast<int>(size));
    SymbolImage::paintTinted(painter, QStyle::visualRect(layoutDirection(), rect(), area), m_symbol,
                             m_color);
}

} // namespace morvane
