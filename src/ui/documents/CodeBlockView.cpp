/*
 * Builds the panel of a code block: the presenter's spans become one styled text, shown in an
 * unwrapped text view inside a horizontal scroller, below a header with the label and the copy
 * button. The presenter is the shared state. A click on the button goes to its copy slot, and its
 * copiedChanged signal comes back and makes the button read its wording again. It is created
 * before the constructor body runs, because the label, the button and the highlighting all read
 * from it there.
 */
#include "ui/documents/CodeBlockView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/documents/DocumentLayoutRules.hpp"
#include "ui/documents/BlockTextView.hpp"
#include "ui/documents/HorizontalScroller.hpp"
#include "ui/documents/Stripe.hpp"
#include "ui/shared/HoverButton.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// "Copy" with its symbol, turning into a green "Copied" with a check mark.
class CopyButton final : public HoverButton {
public:
    // The palette and font are copied out of the style, but the presenter is kept by reference and
    // read on each paint, so it has to outlive any painting of the button.
    CopyButton(CodeBlockPresenter &presenter, const DocumentStyle &style, QWidget *parent)
        : HoverButton(parent), m_presenter(presenter), m_palette(style.palette),
          m_font(style.font(TypeRole::body, FontWeight::medium, 10.5))
    {
        setToolTip(CodeBlockPresenter::copyToolTip());
        setObjectName(QStringLiteral("copyButton"));
        clickable(this);
        // Sets the wording once up front, since the signal connected below only reports later
        // changes.
        refresh();
        connect(&presenter, &CodeBlockPresenter::copiedChanged, this, [this] { refresh(); });
        connect(this, &QAbstractButton::clicked, &presenter, &CodeBlockPresenter::copy);
    }

    // Reserves room for the wider of the two words, so the button keeps its width when the wording
    // flips. With a line height of 20 the glyph is 17; words 30 and 42 wide then give 17 + 4 + 42
    // = 63 by 20. The gap of 4 has to match the one in paintEvent.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        const double glyph = metrics.height() * 0.85;
        const double wide = std::max(metrics.horizontalAdvance(tr("Copy")),
                                     metrics.horizontalAdvance(tr("Copied")));
        return {static_cast<int>(std::ceil(glyph + 4 + wide)),
                static_cast<int>(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint is chosen at paint time, so a repaint is enough to change symbol, word and
        // colour together.
        const QColor tint =
            color(m_presenter.isCopied() ? m_palette.positive : m_palette.textSecondary);
        const QFontMetricsF metrics(m_font);
        const double glyph = metrics.height() * 0.85;
        const double top = (height() - glyph) / 2;
        SymbolImage::paintTinted(painter, QRectF(0, top, glyph, glyph), m_presenter.copySymbol(),
                                 tint);
        painter.setFont(m_font);
        painter.setPen(tint);
        painter.drawText(QRectF(glyph + 4, 0, width() - glyph - 4, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         m_presenter.copyText());
    }

private:
    void refresh()
    {
        setText(m_presenter.copyText());
        setAccessibleName(m_presenter.copyText());
        update();
    }

    CodeBlockPresenter &m_presenter;
    MorvanePalette m_palette;
    QFont m_font;
};

// Each span sets only a foreground colour; the code face comes from the font in the view's
// options.
StyledText highlighted(const CodeBlockPresenter &presenter, const DocumentStyle &style)
{
    StyledText out;
    for (const CodeSpan &span : presenter.spans()) {
        QTextCharFormat format;
        format.setForeground(
            DocumentStyle::color(CodeBlockPresenter::color(span.token, style.palette)));
        // Line feeds become line separators, which break lines inside one layout.
        QString text = QString::fromStdString(span.text);
        // One character replaces one character, so "a\nb" stays three long and positions in the
        // text don't move.
        text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        out.append(text, format);
    }
    return out;
}

} // namespace

CodeBlockView::CodeBlockView(const DocumentCodeBlock &block, const DocumentStyle &style,
                             QWidget *parent, CodeBlockPresenter::Schedule schedule)
    : PanelBackground(true, parent),
      m_presenter(new CodeBlockPresenter(block, style.onCopyCode, this, std::move(schedule)))
{
    // An explicit direction here stops the panel from inheriting right to left from a widget
    // around it.
    setLayoutDirection(Qt::LeftToRight);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(8);
    m_label = new QLabel(m_presenter->languageLabel().toLower(), header);
    // QLabel guesses the format by default, and a label that looks like markup would be rendered
    // as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(style.font(TypeRole::mono, FontWeight::medium, 10.5));
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, DocumentStyle::color(style.palette.textTertiary));
    m_label->setPalette(labelPalette);
    row->addWidget(m_label);
    row->addStretch(1);
    // The stretch can shrink to nothing, so this fixed gap is what keeps a long label off the
    // button.
    row->addSpacing(8);
    m_copyButton = new CopyButton(*m_presenter, style, header);
    row->addWidget(m_copyButton);
    column->addWidget(header);

    column->addWidget(Stripe::horizontal(DocumentStyle::color(style.palette.border), this));

    BlockTextView::Options options;
    options.wraps = false;
    options.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    options.font = style.font(TypeRole::mono, FontWeight::regular, style.typography.monoSize(1.0));
    options.lineSpacing = DocumentLayoutRules::codeLineSpacing(style.typography);
    // The padding belongs to the text view, so it is part of the content handed to the scroller.
    options.padding = QMargins(14, 12, 14, 12);
    m_code = new BlockTextView(highlighted(*m_presenter, style), options);
    m_scroller = new HorizontalScroller(m_code, true, this);
    column->addWidget(m_scroller);
}

// Returns the text as shown, in lower case: a presenter label "Cpp" comes back as "cpp".
QString CodeBlockView::languageLabel() const
{
    return m_label->text();
}

} // namespace morvane
