/*
 * Draws wrapped text through a QTextDocument, with the parts between backticks in a monospaced
 * face on a ground of their own. rebuild makes the document from text, tone and environment, and
 * runs again when one of them changes. The size methods and paintEvent share that document, so
 * each sets its width before using it.
 */
#include "ui/settings/CaptionText.hpp"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

CaptionText::CaptionText(QString text, Tone tone, double points, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_tone(tone), m_points(points),
      m_environment(new EnvironmentFollower(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_document.setDocumentMargin(0);
    connect(m_environment, &EnvironmentFollower::changed, this, &CaptionText::rebuild);
    rebuild();
    setAccessibleName(m_text);
}

void CaptionText::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    rebuild();
}

void CaptionText::setTone(Tone tone)
{
    m_tone = tone;
    rebuild();
}

QColor CaptionText::toneColor(Tone tone, const MorvanePalette &palette)
{
    // Secondary leaves the switch and gets the return below it, which also serves as the fallback.
    switch (tone) {
    case Tone::secondary:
        break;
    case Tone::tertiary:
        return color(palette.textTertiary);
    case Tone::primary:
        return color(palette.textPrimary);
    case Tone::warning:
        return QColor(0xF0, 0x8C, 0x1A);
    case Tone::positive:
        return color(palette.positive);
    }
    return color(palette.textSecondary);
}

void CaptionText::rebuild()
{
    const auto &environment = m_environment->environment();
    const auto &palette = environment.palette();
    m_builtPalette = palette;
    m_builtTypography = environment.typography();
    const QColor colour = toneColor(m_tone, palette);
    const QFont font = TypographyFonts::ui(environment.typography(), m_points, FontWeight::regular);
    const QFont code =
        TypographyFonts::uiMono(environment.typography(), m_points * 0.95, FontWeight::regular);
    m_document.clear();
    m_document.setDefaultFont(font);
    QTextCursor cursor(&m_document);
    QTextCharFormat plain;
    plain.setFont(font);
    plain.setForeground(colour);
    QTextCharFormat inline_ = plain;
    inline_.setFont(code);
    inline_.setBackground(color(palette.surfaceSunken));
    bool inCode = false;
    // Splitting at backticks makes the parts alternate between plain and code: "Run `ls` now"
    // gives "Run ", "ls" and " now". A leading backtick gives an empty first part, so the
    // alternation holds; without a closing one the rest is code.
    for (const QString &part : m_text.split('`')) {
        // Line breaks start new blocks, so that paragraphs stay apart.
        const QStringList lines = part.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                cursor.insertBlock();
            }
            cursor.insertText(lines[i], inCode ? inline_ : plain);
        }
        inCode = !inCode;
    }
    updateGeometry();
    update();
}

int CaptionText::heightForWidth(int width) const
{
    // A negative width would turn wrapping off, so the width is at least 1.
    m_document.setTextWidth(std::max(width, 1));
    return static_cast<int>(std::ceil(m_document.size().height()));
}

QSize CaptionText::sizeHint() const
{
    // Before the first layout the width says little, so the height is measured at 200 or wider.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize CaptionText::minimumSizeHint() const
{
    return {60, heightForWidth(std::max(width(), 200))};
}

void CaptionText::paintEvent(QPaintEvent *)
{
    const auto &environment = m_environment->environment();
    // Catches a palette or typography that differs from the one the document was built with.
    // rebuild stores the new values, so the repaint it asks for does not rebuild again.
    if (!(environment.palette() == m_builtPalette) ||
        !(environment.typography() == m_builtTypography)) {
        rebuild();
    }
    QPainter painter(this);
    // heightForWidth may have left another width in the document.
    m_document.setTextWidth(width());
    m_document.drawContents(&painter, rect());
}

} // namespace morvane
