/*
 * Turns a document block into a tree of widgets. make() picks a builder by the block's kind, and a
 * quote goes through column(), which calls make() again for each child, so nested blocks become
 * nested widgets. Headings and paragraphs settle their direction first, then use the same value
 * for the styled text and the view that draws it. Builders give the new widget the parent they
 * receive but leave it to the caller to put it into a layout.
 */
#include "ui/documents/DocumentBlockView.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/documents/DocumentLayoutRules.hpp"
#include "core/shared/Overloaded.hpp"
#include "ui/documents/BlockTextView.hpp"
#include "ui/documents/CodeBlockView.hpp"
#include "ui/documents/Stripe.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane::DocumentBlockView {

namespace {

// A system symbol in a square, tinted.
class SymbolGlyph final : public QWidget {
public:
    // The offset `top` is part of the fixed height, so a glyph aligned to the top of its row still
    // draws lower down. Size 15.5 with top 3 gives a widget 16 wide and 19 high.
    SymbolGlyph(QString symbol, QColor tint, double size, double top, QWidget *parent)
        : QWidget(parent), m_symbol(std::move(symbol)), m_tint(tint), m_size(size), m_top(top)
    {
        setFixedSize(static_cast<int>(std::ceil(size)), static_cast<int>(std::ceil(top + size)));
        setObjectName(QStringLiteral("symbol"));
        // Reads the member, because the parameter has already been moved from.
        setAccessibleName(m_symbol);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paintTinted(painter, QRectF(0, m_top, m_size, m_size), m_symbol, m_tint);
    }

private:
    QString m_symbol;
    QColor m_tint;
    double m_size;
    double m_top;
};

// Installs a row without margins on the widget. Spacing is cut to whole pixels, and callers that
// need margins set them afterwards.
QHBoxLayout *row(QWidget *holder, double spacing)
{
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    return layout;
}

QWidget *holder(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
    return widget;
}

// Leaves wrapping and alignment at their defaults, so the text wraps and starts at the side its
// direction begins on.
BlockTextView *textView(StyledText text, TextDirection direction, const QFont &font,
                        double lineSpacing, const DocumentStyle &style, QWidget *parent)
{
    BlockTextView::Options options;
    options.direction = direction;
    options.font = font;
    options.lineSpacing = lineSpacing;
    return new BlockTextView(std::move(text), options, style.onOpenLink, parent);
}

// Builds a row with an optional section symbol and the heading text. The same size and weight go
// into the view's font, the inlines and the symbol's offset, so they have to change together.
QWidget *heading(const DocumentBlock::Heading &block, const DocumentStyle &style, QWidget *parent)
{
    const TextDirection direction =
        DocumentLayoutRules::textDirection(block.inlines, style.documentDirection);
    const double size = style.typography.headingSize(block.level);
    const QFont font = style.font(TypeRole::heading, FontWeight::semibold, size);

    QWidget *widget = holder(parent, "heading");
    setDirection(widget, direction);
    auto *layout = row(widget, 7);
    // Replaces the zero margins from row(). The padding sits on the holder, so symbol and text
    // move down together.
    layout->setContentsMargins(
        0, static_cast<int>(DocumentLayoutRules::headingTopPadding(block.level)), 0, 0);
    if (block.section) {
        const double symbolSize =
            DocumentLayoutRules::headingSymbolSize(style.typography, block.level);
        // Centred on the first line of the text, which is how a baseline row places it.
        const double lineHeight = QFontMetricsF(font).height();
        const double top = std::max(0.0, (lineHeight - symbolSize) / 2);
        // Aligned to the top with no stretch, the symbol stays beside the first line when the
        // heading wraps.
        layout->addWidget(
            new SymbolGlyph(
                QString::fromUtf8(DocumentLayoutRules::sectionSymbol(*block.section).data()),
                DocumentStyle::color(style.palette.accent), symbolSize, top, widget),
            0, Qt::AlignTop);
    }
    layout->addWidget(
        textView(blockText(block.inlines, style, TypeRole::heading, size, FontWeight::semibold,
                           DocumentStyle::color(style.palette.textPrimary), direction),
                 direction, font, 0, style, widget),
        1);
    return widget;
}

// A paragraph without a section is just its text view; one with a section is a holder with an
// accent bar before the text. The object name goes on the outermost widget in both cases, so a
// lookup by "paragraph" finds either shape.
QWidget *paragraph(const DocumentBlock::Paragraph &block, const DocumentStyle &style,
                   QWidget *parent)
{
    const TextDirection direction =
        DocumentLayoutRules::textDirection(block.inlines, style.documentDirection);
    const double size = style.typography.bodySize(1.0);
    const QFont font = style.font(TypeRole::body, FontWeight::regular, size);
    StyledText text = blockText(block.inlines, style, TypeRole::body, size, FontWeight::regular,
                                DocumentStyle::color(style.palette.textPrimary), direction);
    if (!block.section) {
        auto *view = textView(std::move(text), direction, font, style.typography.bodyLineSpacing(),
                              style, parent);
        view->setObjectName(QStringLiteral("paragraph"));
        return view;
    }
    QWidget *widget = holder(parent, "paragraph");
    setDirection(widget, direction);
    auto *layout = row(widget, 10);
    QColor bar = DocumentStyle::color(style.palette.accent);
    bar.setAlphaF(0.55f);
    // Added first, so the bar stands at the leading side: left normally, right once setDirection
    // has turned the row.
    layout->addWidget(Stripe::bar(bar, widget));
    layout->addWidget(textView(std::move(text), direction, font, style.typography.bodyLineSpacing(),
                               style, widget),
                      1);
    return widget;
}

// The direction is worked out from the child blocks as a whole and decides which side the bar is
// on. Each child that holds text still settles its own direction when column() builds it.
QWidget *quote(const DocumentBlock::BlockQuote &block, const DocumentStyle &style, QWidget *parent)
{
    QWidget *widget = holder(parent, "quote");
    setDirection(widget,
                 DocumentLayoutRules::containerDirection(block.blocks, style.documentDirection));
    auto *layout = row(widget, 12);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(Stripe::bar(DocumentStyle::color(style.palette.borderStrong), widget));
    layout->addWidget(column(block.blocks, style, 10, widget), 1);
    return widget;
}

} // namespace

void setDirection(QWidget *widget, TextDirection direction)
{
    widget->setLayoutDirection(direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);
}

// Left-to-right text is returned as the inlines produced it. Right-to-left text is copied between
// two isolate marks, which makes every stored position one larger. For three characters with one
// run at 0, the run moves to 1, the closing mark lands at 4 and the text is five long.
StyledText blockText(const std::vector<DocumentInline> &inlines, const DocumentStyle &style,
                     TypeRole role, double size, FontWeight weight, const QColor &baseColor,
                     TextDirection direction)
{
    StyledText text;
    InlineTextRenderer::append(inlines, text, style, role, size, weight, baseColor, {}, direction);
    // Done before the marks are added, so the background covers the formatted runs of the text and
    // not the marks themselves.
    if (style.isEverythingSelected) {
        for (auto &range : text.formats) {
            range.format.setBackground(DocumentStyle::selectionBackground());
        }
    }
    if (direction == TextDirection::rightToLeft) {
        QTextCharFormat mark;
        // The marks carry the font and colour of the role, like the text they enclose.
        mark.setFont(style.font(role, weight, size));
        mark.setForeground(baseColor);
        StyledText isolated;
        // U+2067 opens a right-to-left isolate and U+2069 below closes it; the two have to stay
        // paired.
        isolated.append(QString(QChar(0x2067)), mark);
        const int shift = static_cast<int>(isolated.text.size());
        for (auto range : text.formats) {
            isolated.formats.append({range.start + shift, range.length, range.format});
        }
        isolated.text += text.text;
        // Links hold positions too. Without the same shift, a link would start one character
        // early.
        for (auto link : text.links) {
            link.start += shift;
            isolated.links.push_back(link);
        }
        // The run's start is the text length before the closing mark is added, so this has to come
        // before the next append.
        isolated.formats.append({static_cast<int>(isolated.text.size()), 1, mark});
        isolated.text += QChar(0x2069);
        return isolated;
    }
    return text;
}

// Children keep their document order and belong to the column widget. An empty list gives an empty
// widget.
QWidget *column(const std::vector<DocumentBlock> &blocks, const DocumentStyle &style,
                double spacing, QWidget *parent)
{
    QWidget *widget = holder(parent, "column");
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    for (const DocumentBlock &block : blocks) {
        layout->addWidget(make(block, style, widget));
    }
    return widget;
}

QWidget *make(const DocumentBlock &block, const DocumentStyle &style, QWidget *parent)
{
    // Each kind needs a handler here, or the visit doesn't compile. All handlers must also return
    // the same type, which is why those that create a subclass spell out QWidget * as their
    // result.
    return std::visit(
        Overloaded{
            [&](const DocumentBlock::Heading &heading_) {
                return heading(heading_, style, parent);
            },
            [&](const DocumentBlock::Paragraph &paragraph_) {
                return paragraph(paragraph_, style, parent);
            },
            [&](const DocumentCodeBlock &code) -> QWidget * {
                return new CodeBlockView(code, style, parent);
            },
            [&](const DocumentList &list) { return listView(list, style, parent); },
            [&](const DocumentBlock::BlockQuote &quote_) { return quote(quote_, style, parent); },
            [&](const DocumentTable &table) { return tableView(table, style, parent); },
            [&](const DocumentBlock::ThematicBreak &) -> QWidget * {
                Stripe *rule =
                    Stripe::horizontal(DocumentStyle::color(style.palette.border), parent, 4);
                rule->setObjectName(QStringLiteral("rule"));
                return rule;
            },
        },
        block.value);
}

} // namespace morvane::DocumentBlockView
