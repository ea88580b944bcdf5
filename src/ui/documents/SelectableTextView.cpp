#include "ui/documents/SelectableTextView.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// Characters above which a text is measured from its layout so far while it is laid out in
// the background, and a width close to its own is answered from its own.
constexpr int estimatedAbove = 100'000;

// How far back from a piece's longest end a cut looks for a place a line would break anyway.
constexpr int cutLookBack = 1'024;

// Whether a text document starts a new block at `c`.
bool endsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Whether a line may be cut right after `c` with the least change to how it wraps.
bool cutsAfter(QChar c)
{
    return c.isSpace() || c == u',' || c == u';' || c == u'>' || c == u'}';
}

// How many of the sorted `values` are below `value` (or at most it, with `orEqual`).
int countBelow(const std::vector<int> &values, int value, bool orEqual = false)
{
    const auto end = orEqual ? std::upper_bound(values.begin(), values.end(), value)
                             : std::lower_bound(values.begin(), values.end(), value);
    return static_cast<int>(end - values.begin());
}

// The last block the document's layout has reached (it lays out from the top), or -1.
int lastLaidOut(const QTextDocument &doc)
{
    int low = 0;
    int high = doc.blockCount() - 1;
    int found = -1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const QTextLayout *layout = doc.findBlockByNumber(middle).layout();
        if (layout != nullptr && layout->lineCount() > 0) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

} // namespace

SelectableTextView::SelectableTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_layoutWatch = new QTimer(this);
    m_layoutWatch->setSingleShot(true);
    m_layoutWatch->setInterval(100);
    connect(m_layoutWatch, &QTimer::timeout, this, [this] {
        // The layout signals its growth; this look only makes sure that the end is seen,
        // and that a layout that stopped short is finished here.
        const int reached = lastLaidOut(*document());
        if (reached == m_laidOutBlocks && reached < document()->blockCount() - 1) {
            document()->size();
        }
        m_laidOutBlocks = reached;
        updateGeometry();
    });
    followDocument();
}

void SelectableTextView::followDocument()
{
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_heights.clear(); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] {
                if (!m_measuring) {
                    updateGeometry();
                }
            });
}

void SelectableTextView::setContent(const QString &text, const QFont &font, const QColor &colour,
                                    double lineSpacing, TextDirection direction)
{
    // Showing the same content again (the pane is shown again when only the focus or the
    // selection moved) leaves the document alone: applying the block format to every block
    // lays a long text out again, hundreds of milliseconds for a 200 KB clip.
    Shown next{text, font, colour, lineSpacing, direction};
    if (m_shown == next) {
        return;
    }
    // The font, line spacing and direction below change the heights without a change of text.
    m_heights.clear();
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
    const Qt::LayoutDirection flow =
        direction == TextDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(flow);
    const bool sameLines = m_shown && m_shown->text == text && m_shown->font == font &&
                           m_shown->lineSpacing == lineSpacing && m_shown->direction == direction;
    if (!sameLines) {
        // The text goes into a document of its own, each block made with its format, which
        // then takes the shown one's place. Giving the formats to a shown text instead lays
        // the whole of it out twice more (selecting it, then formatting every block): seconds
        // for a log of a few megabytes, with the window frozen.
        auto *replacement = new QTextDocument(this);
        replacement->setUndoRedoEnabled(false);
        replacement->setDocumentMargin(0);
        replacement->setDefaultFont(font);
        QTextOption option = replacement->defaultTextOption();
        option.setTextDirection(flow);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        replacement->setDefaultTextOption(option);
        QTextCursor cursor(replacement);
        QTextBlockFormat format;
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setLayoutDirection(flow);
        // Every block the text starts takes the format of the block it starts from.
        cursor.setBlockFormat(format);
        m_breaks = pieceBreaks(text);
        m_cuts.clear();
        m_pairs.clear();
        m_pairOffsets.clear();
        if (m_breaks.empty()) {
            cursor.insertText(text);
        } else {
            // A block is laid out whole, seconds for a minified file of a few megabytes before
            // its first screen: a long line is shown in pieces, each a block of its own. The
            // document makes one line break of a CR LF pair; so does this text, which is the
            // document's character for character, and the pairs are noted with the cuts.
            QString pieces;
            pieces.reserve(text.size() + static_cast<qsizetype>(m_breaks.size()));
            auto cut = m_breaks.begin();
            const int length = static_cast<int>(text.size());
            for (int at = 0; at < length; ++at) {
                if (cut != m_breaks.end() && *cut == at) {
                    m_cuts.push_back(static_cast<int>(pieces.size()));
                    pieces.append(u'\n');
                    ++cut;
                }
                if (text[at] == u'\r' && at + 1 < length && text[at + 1] == u'\n') {
                    m_pairs.push_back(static_cast<int>(pieces.size()));
                    m_pairOffsets.push_back(at);
                    pieces.append(u'\n');
                    ++at;
                    continue;
                }
                pieces.append(text[at]);
            }
            cursor.insertText(pieces);
        }
        // The first document belongs to the text control, which deletes it as it is
        // replaced; the later ones belong to the view.
        QTextDocument *previous = document()->parent() == this ? document() : nullptr;
        m_layoutWatch->stop();
        m_laidOutBlocks = -1;
        // A text edit given a document lays it out as far down as the edit is tall: all of
        // it while the view is still as tall as the text before. Given it while short, and
        // tall again until its layout sizes it, the text is laid out when measured.
        const int tall = height();
        resize(width(), 0);
        // Handed over without a width, the text would first be laid out as if the view had
        // none, a character to a line: a third of a second for a line of a few thousand.
        replacement->setTextWidth(viewport()->width());
        setDocument(replacement);
        resize(width(), tall);
        delete previous;
        setFont(font); // a later font change of the widget would reset the document's
        followDocument();
    }
    m_shown = std::move(next);
    updateGeometry();
}

std::vector<int> SelectableTextView::pieceBreaks(const QString &text)
{
    std::vector<int> breaks;
    const int length = static_cast<int>(text.size());
    int start = 0;
    for (int at = 0; at <= length; ++at) {
        if (at < length && !endsBlock(text[at])) {
            continue;
        }
        // `start` to `at` is one line.
        while (at - start > pieceLength) {
            const int longest = start + pieceLength;
            int cut = longest;
            while (cut > longest - cutLookBack && !cutsAfter(text[cut - 1])) {
                --cut;
            }
            if (cut == longest - cutLookBack) {
                // Nowhere to cut that a line would break at: anywhere but within a character.
                cut = longest;
                while (cut > start + 1 && (text[cut].isLowSurrogate() || text[cut].isMark())) {
                    --cut;
                }
            }
            breaks.push_back(cut);
            start = cut;
        }
        start = at + 1;
    }
    return breaks;
}

int SelectableTextView::shownPosition(int offset) const
{
    return offset + countBelow(m_breaks, offset, true) - countBelow(m_pairOffsets, offset);
}

int SelectableTextView::textOffset(int position) const
{
    return position - countBelow(m_cuts, position) + countBelow(m_pairs, position);
}

QMimeData *SelectableTextView::createMimeDataFromSelection() const
{
    if (m_cuts.empty() || !m_shown) {
        return QTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor selection = textCursor();
    const int from = textOffset(selection.selectionStart());
    const int to = textOffset(selection.selectionEnd());
    auto *data = new QMimeData;
    data->setText(m_shown->text.mid(from, to - from));
    return data;
}

int SelectableTextView::clampedOffset(int target, int length)
{
    return std::clamp(target, 0, std::max(0, length - 1));
}

QRect SelectableTextView::scrollRect(int offset) const
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(offset, 0, document()->characterCount() - 1));
    QRect line = cursorRect(cursor);
    line.adjust(0, -std::min(180, std::max(0, line.top())), 0, 0);
    return line;
}

void SelectableTextView::setScroll(std::optional<int> target, int request)
{
    if (!target || m_lastRequest == request) {
        return;
    }
    m_lastRequest = request;
    const int position = clampedOffset(shownPosition(*target), document()->characterCount() - 1);
    QTextCursor cursor(document());
    cursor.setPosition(position);
    setTextCursor(cursor);
    const QRect wanted = scrollRect(position);
    QScrollArea *area = enclosingScrollArea(this);
    if (area == nullptr) {
        return;
    }
    const QPoint top = viewport()->mapTo(area->widget(), wanted.topLeft());
    const int viewHeight = area->viewport()->height();
    QScrollBar *bar = area->verticalScrollBar();
    // The least move that shows the rectangle; its top wins when it is taller.
    if (top.y() < bar->value() || wanted.height() > viewHeight) {
        bar->setValue(top.y());
    } else if (top.y() + wanted.height() > bar->value() + viewHeight) {
        bar->setValue(top.y() + wanted.height() - viewHeight);
    }
}

int SelectableTextView::heightForWidth(int width) const
{
    // The layout asks for more than one width (the scroll area around tries its width with
    // and without its scroll bar). Each answer is kept until the text changes: measuring
    // moves the document's text width, which tells the view its size changed, and answering
    // that with another layout would ask again without end.
    if (const auto known = m_heights.find(width); known != m_heights.end()) {
        return known->second;
    }
    QTextDocument *doc = document();
    const qreal shown = doc->textWidth();
    const bool isLong = doc->characterCount() > estimatedAbove;
    if (shown == width) {
        // A long text is laid out in the background as it is shown: its first screen does
        // not wait for the whole of it (seconds for a log of a few megabytes).
        if (isLong) {
            if (const auto soFar = heightSoFar()) {
                return *soFar;
            }
        }
        return m_heights.emplace(width, static_cast<int>(std::ceil(doc->size().height())))
            .first->second;
    }
    // A long text asked for a width close to the one it is laid out at (with and without
    // the scroll bar, or the page's own size hint) answers with its height at that width:
    // measuring it exactly takes a whole layout, seconds for a log of a few megabytes, and
    // the answer only tells the scroll area that the text is far taller than it. Not kept:
    // once the view is given that width, its text is laid out at it and measured exactly.
    if (const int laidOut = static_cast<int>(shown);
        isLong && laidOut > 0 && laidOut == shown && std::abs(width - laidOut) <= laidOut / 10) {
        return heightForWidth(laidOut);
    }
    // Setting a text width lays the whole text out again, even the same width.
    const QScopedValueRollback measuring(m_measuring, true);
    doc->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(doc->size().height()));
    // The view keeps wrapping at its own width.
    doc->setTextWidth(shown);
    m_heights.emplace(width, height);
    return height;
}

std::optional<int> SelectableTextView::heightSoFar() const
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // The first block is laid out if nothing is yet, so that there is a line to go by.
    layout->blockBoundingRect(doc->firstBlock());
    const int reached = lastLaidOut(*doc);
    if (reached < 0 || reached == count - 1) {
        return std::nullopt;
    }
    const double bottom = layout->blockBoundingRect(doc->findBlockByNumber(reached)).bottom();
    // While the height so far stands, a look now and then sees the layout move on.
    if (!m_layoutWatch->isActive()) {
        m_laidOutBlocks = reached;
        m_layoutWatch->start();
    }
    return static_cast<int>(std::ceil(bottom + bottom / (reached + 1) * (count - reached - 1)));
}

QSize SelectableTextView::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

QSize SelectableTextView::minimumSizeHint() const
{
    return {0, 0};
}

void SelectableTextView::resizeEvent(QResizeEvent *event)
{
    // A text edit given another width lays its text out again as far down as it is tall:
    // all of it here, since the view is as tall as its text, and a long log takes seconds.
    // The text is told its new width instead and lays itself out as far as it is drawn and
    // measured; the edit sees a change of height only.
    if (const int wrap = viewport()->width(); document()->textWidth() != wrap) {
        document()->setTextWidth(wrap);
    }
    QResizeEvent heightOnly(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QTextEdit::resizeEvent(&heightOnly);
}

void SelectableTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_heights.clear();
    }
    QTextEdit::changeEvent(event);
}

} // namespace morvane
