/*
 * Shows a block of styled text that can be selected, copied and clicked for links, but not edited.
 * The text is cut at line separators into pieces, each with its own QTextLayout, so that painting
 * can skip the pieces out of sight. The pieces, the width they were last laid out for, the height
 * and the natural width are caches filled from const methods. Painting and hit tests therefore
 * call layOut(width()) before they read any line. The selection is a pair of positions in the
 * whole text, m_anchor and m_cursor, which mouse and keys set and paintEvent and selectedText read
 * in either order.
 */
#include "ui/documents/BlockTextView.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include "app/documents/DocumentLayoutRules.hpp"

namespace morvane {

namespace {

// True for the Unicode directional isolates (U+2066 to U+2069) and the left-to-right and
// right-to-left marks. They steer the display only, so selectedText() leaves them out.
bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
}

} // namespace

BlockTextView::BlockTextView(StyledText text, Options options,
                             std::function<void(const QUrl &)> onOpenLink, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_options(std::move(options)),
      m_onOpenLink(std::move(onOpenLink))
{
    // Text that does not wrap keeps the width of its size hint; wrapping text may be stretched or
    // squeezed by the parent layout.
    QSizePolicy policy(m_options.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                       QSizePolicy::Preferred);
    // Makes the parent layout ask heightForWidth(), since wrapping ties the height to the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Key events reach the widget only with focus, so a click is what makes copy and select-all
    // work.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    // Move events without a pressed button are needed only to change the cursor over links.
    setMouseTracking(!m_text.links.empty());
    setLayoutDirection(m_options.direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                         : Qt::LeftToRight);
    setAccessibleName(m_text.text);
}

// Builds the layout for the characters from start up to, not including, end. Format runs are cut
// to that range and counted from the piece's start: for a piece from 10 to 20, a run from 8 to 13
// becomes start 0, length 3. formatsInOrder must be true only when the runs are sorted and do not
// overlap, as both the binary search and the early break rely on it.
std::unique_ptr<QTextLayout> BlockTextView::pieceLayout(int start, int end,
                                                        bool formatsInOrder) const
{
    const bool whole = start == 0 && end == m_text.text.size();
    auto layout = std::make_unique<QTextLayout>(
        whole ? m_text.text : m_text.text.mid(start, end - start), m_options.font);
    if (whole) {
        layout->setFormats(m_text.formats);
        return layout;
    }
    // The runs are in text order as a styled text is built; the first that reaches the
    // piece is then found by halves instead of walking every run for every piece.
    const auto &runs = m_text.formats;
    const auto ends = [](const QTextLayout::FormatRange &range) {
        return range.start + range.length;
    };
    auto first = runs.begin();
    if (formatsInOrder) {
        first = std::partition_point(runs.begin(), runs.end(),
                                     [&](const auto &range) { return ends(range) <= start; });
    }
    QList<QTextLayout::FormatRange> formats;
    for (auto range = first; range != runs.end(); ++range) {
        if (formatsInOrder && range->start >= end) {
            break;
        }
        const int from = std::max(range->start, start);
        const int to = std::min(ends(*range), end);
        if (from < to) {
            formats.append({from - start, to - from, range->format});
        }
    }
    layout->setFormats(formats);
    return layout;
}

// Finds the piece for a position in the whole text. The separator between two pieces lies in
// neither, and its position counts as the end of the earlier one: with pieces 0 to 10 and 11 to
// 20, position 10 gives the first and 11 the second. Positions past the end give the last piece,
// so the pieces must have been made before the call.
const BlockTextView::Piece &BlockTextView::pieceAt(int position) const
{
    const auto found = std::find_if(m_pieces.begin(), m_pieces.end(),
                                    [&](const Piece &piece) { return position <= piece.end; });
    return found == m_pieces.end() ? m_pieces.back() : *found;
}

QTextOption BlockTextView::textOption(bool wraps) const
{
    QTextOption option;
    option.setTextDirection(m_options.direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
    // QTextLayout reads a leading alignment by the application's direction, not the text's:
    // the block's own direction decides it here.
    Qt::Alignment alignment = m_options.alignment;
    // A left-aligned option in a right-to-left block thus becomes absolute right; vertical flags
    // are kept, and an alignment already absolute is left alone.
    if (alignment & Qt::AlignLeading && !(alignment & Qt::AlignAbsolute)) {
        alignment =
            (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
            (m_options.direction == TextDirection::rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
    option.setAlignment(alignment);
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    return option;
}

// Fills m_pieces once; later calls return at once, so the layouts and their shaped glyphs last
// through every change of width.
void BlockTextView::makePieces() const
{
    if (!m_pieces.empty()) {
        return;
    }
    // The format runs follow one another in the text, none overlapping.
    const bool formatsInOrder = std::adjacent_find(m_text.formats.begin(), m_text.formats.end(),
                                                   [](const auto &a, const auto &b) {
                                                       // Runs that merely touch, such as 0 to 5 and 5 to 8,
                                                       // count as in order. A run that starts before its
                                                       // predecessor's end makes pieceLayout() walk all
                                                       // runs instead.
                                                       return b.start < a.start + a.length;
                                                   }) == m_text.formats.end();
    const auto add = [&](int start, int end) {
        auto layout = pieceLayout(start, end, formatsInOrder);
        // Shaped once: measuring the natural width and each later layout share the glyphs.
        layout->setCacheEnabled(true);
        m_pieces.push_back({start, end, std::move(layout)});
    };
    const QString &text = m_text.text;
    int start = 0;
    int lines = 0;
    for (int i = 0; i < text.size(); ++i) {
        // The separator that ends a piece is left out of it, because the change of piece already
        // breaks the line; the other separators stay inside and break lines there.
        if (text[i] == QChar::LineSeparator && ++lines == linesPerPiece) {
            add(start, i);
            start = i + 1;
            lines = 0;
        }
    }
    // The rest is added even when empty, so there is at least one piece for an empty text, and a
    // separator at the very end keeps its blank last line.
    add(start, static_cast<int>(text.size()));
}

// Breaks every piece into lines anew and hands them to placeLine in text order. placeLine must set
// each line's width, since the next line starts where the one before it ended.
void BlockTextView::layOutPieces(const QTextOption &option,
                                 const std::function<void(QTextLine &)> &placeLine) const
{
    for (auto &piece : m_pieces) {
        QTextLayout &layout = *piece.layout;
        layout.clearLayout();
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            placeLine(line);
        }
        layout.endLayout();
    }
}

void BlockTextView::layOut(double width) const
{
    if (width == m_laidOutWidth) {
        return;
    }
    const QMargins &pad = m_options.padding;
    // Measured first: measuring lays the pieces out on its own.
    const double lineWidth =
        std::max(1.0, (m_options.wraps ? width : std::max(width, naturalWidth())) - pad.left() -
                          pad.right());
    // Must follow the call to naturalWidth(), which resets this to -1.
    m_laidOutWidth = width;
    makePieces();
    const QTextOption option = textOption(m_options.wraps);
    // Each piece's lines stand where the whole text's would: one after another, the line
    // spacing between them, from one piece to the next as well.
    double y = 0;
    bool first = true;
    layOutPieces(option, [&](QTextLine &line) {
        if (!first) {
            y += m_options.lineSpacing;
        }
        first = false;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    });
    m_height = std::ceil(y) + pad.top() + pad.bottom();
}

// Width of the widest line with nothing wrapped, padding included. It is measured once and kept,
// at the price of discarding the current layout.
double BlockTextView::naturalWidth() const
{
    if (!m_naturalWidth) {
        makePieces();
        double widest = 0;
        layOutPieces(textOption(false), [&](QTextLine &line) {
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        });
        // The pieces now hold the measuring lines: the next layout is made again.
        m_laidOutWidth = -1;
        // Rounded up so that a widget of this whole-number width is not a fraction too narrow for
        // its widest line.
        m_naturalWidth = std::ceil(widest) + m_options.padding.left() + m_options.padding.right();
    }
    return *m_naturalWidth;
}

// Shares the one layout with painting: asking about another width moves the lines to that width,
// until the next layOut(width()) brings them back.
int BlockTextView::heightForWidth(int width) const
{
    layOut(width);
    return static_cast<int>(m_height);
}

QSize BlockTextView::sizeHint() const
{
    const int width = static_cast<int>(naturalWidth());
    return {width, heightForWidth(width)};
}

QSize BlockTextView::minimumSizeHint() const
{
    // Without wrapping, a narrower widget would cut the text off, so the hint is also the minimum.
    if (!m_options.wraps) {
        return sizeHint();
    }
    return {0, 0};
}

QPointF BlockTextView::origin() const
{
    return QPointF(m_options.padding.left(), m_options.padding.top());
}

void BlockTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut(width());
}

void BlockTextView::paintEvent(QPaintEvent *event)
{
    layOut(width());
    QPainter painter(this);
    const int selectionStart = std::min(m_anchor, m_cursor);
    const int selectionEnd = std::max(m_anchor, m_cursor);
    // The exposed area is moved into the coordinates of the lines, which do not include the
    // padding.
    const QRectF shown = QRectF(event->rect()).translated(-origin());
    for (const auto &piece : m_pieces) {
        const QTextLayout &layout = *piece.layout;
        // Skips a piece whose first line begins below the exposed area or whose last line ends
        // above it.
        if (layout.lineCount() > 0 &&
            (layout.lineAt(0).y() > shown.bottom() ||
             layout.lineAt(layout.lineCount() - 1).rect().bottom() < shown.top())) {
            continue;
        }
        QList<QTextLayout::FormatRange> selections;
        const int from = std::max(selectionStart, piece.start);
        const int to = std::min(selectionEnd, piece.end);
        // The selection is cut to the piece and counted from its start: a selection from 150 to
        // 250 in a piece from 100 to 200 gives start 50, length 50. An empty selection fails this
        // test and highlights nothing.
        if (from < to) {
            QTextLayout::FormatRange selected;
            selected.start = from - piece.start;
            selected.length = to - from;
            selected.format.setBackground(palette().color(QPalette::Highlight));
            selected.format.setForeground(palette().color(QPalette::HighlightedText));
            selections.append(selected);
        }
        layout.draw(&painter, origin(), selections);
    }
}

// Returns the text position nearest to a point, also for points outside the text, so that a drag
// past the edge keeps selecting.
int BlockTextView::cursorAt(const QPointF &point) const
{
    layOut(width());
    const QPointF local = point - origin();
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        const QTextLayout &layout = *m_pieces[p].layout;
        const bool lastPiece = p + 1 == m_pieces.size();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // The gap below a line belongs to that line, a point above the text falls to the first
            // line, and one below it to the last.
            if (local.y() < line.y() + line.height() + m_options.lineSpacing ||
                (lastPiece && i == layout.lineCount() - 1)) {
                return m_pieces[p].start + line.xToCursor(local.x());
            }
        }
    }
    return 0;
}

// Stricter than cursorAt(): the point must lie on the drawn text of a line, not in the spacing or
// the empty space beside it.
std::optional<QString> BlockTextView::linkAt(const QPointF &point) const
{
    if (m_text.links.empty()) {
        return std::nullopt;
    }
    layOut(width());
    const QPointF local = point - origin();
    for (const auto &piece : m_pieces) {
        const QTextLayout &layout = *piece.layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (local.y() < line.y() || local.y() >= line.y() + line.height() ||
                !line.naturalTextRect().contains(local)) {
                continue;
            }
            // Takes the character under the point rather than the nearest gap between characters;
            // otherwise the far half of a link's last character would count as behind the link.
            const int position =
                piece.start + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
            for (const auto &link : m_text.links) {
                if (position >= link.start && position < link.start + link.length) {
                    return link.destination;
                }
            }
        }
    }
    return std::nullopt;
}

// The character's rectangle in widget coordinates, empty when no line holds the position.
QRectF BlockTextView::characterRect(int position) const
{
    layOut(width());
    const Piece &piece = pieceAt(position);
    const int local = std::clamp(position - piece.start, 0, piece.end - piece.start);
    const QTextLine line = piece.layout->lineForTextPosition(local);
    if (!line.isValid()) {
        return {};
    }
    const double x = line.cursorToX(local);
    const double next = line.cursorToX(local + 1);
    // In right-to-left text the next position lies to the left, hence the smaller x and the
    // absolute difference.
    return QRectF(std::min(x, next), line.y(), std::abs(next - x), line.height())
        .translated(origin());
}

void BlockTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Both ends meet at the click, which clears any earlier selection and gives a drag its fixed
    // end.
    m_anchor = m_cursor = cursorAt(event->position());
    m_dragged = false;
    update();
}

void BlockTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const int position = cursorAt(event->position());
        // Movement within the same text position does not count as a drag, so a slightly unsteady
        // click still opens a link. Once set, m_dragged stays true until the next press, even if
        // the pointer returns.
        if (position != m_cursor) {
            m_cursor = position;
            m_dragged = true;
            update();
        }
        return;
    }
    setCursor(linkAt(event->position()) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void BlockTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_dragged) {
        return;
    }
    // Only a plain click opens a link, and only a web, mail or file address.
    if (const auto link = linkAt(event->position())) {
        if (m_onOpenLink && DocumentLayoutRules::opensLink(link->toStdString())) {
            m_onOpenLink(QUrl(*link));
        }
    }
}

// Selects the word under the pointer. The search stays within one piece, which is enough because
// pieces end at line breaks.
void BlockTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    layOut(width());
    const int position = cursorAt(event->position());
    const Piece &piece = pieceAt(position);
    const int local = position - piece.start;
    // Searching backwards starts one position further on, since from a word's first character it
    // would find the word before: in "one two", position 4 gives 4 this way but 0 without the
    // step. The minimum keeps the start inside the piece.
    m_anchor = piece.start +
               piece.layout->previousCursorPosition(std::min(local + 1, piece.end - piece.start),
                                                    QTextLayout::SkipWords);
    m_cursor = piece.start + piece.layout->nextCursorPosition(local, QTextLayout::SkipWords);
    // Keeps the release that ends the double click from opening a link.
    m_dragged = true;
    update();
}

void BlockTextView::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected, copy falls through to QWidget, which ignores the key and so passes it
    // to the parent; the clipboard keeps its content.
    if (event->matches(QKeySequence::Copy) && m_anchor != m_cursor) {
        QApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Reads from the whole text rather than the pieces, so the separators between pieces are included
// and become line feeds like the others.
QString BlockTextView::selectedText() const
{
    const int start = std::min(m_anchor, m_cursor);
    QString out;
    for (const QChar c : m_text.text.mid(start, std::abs(m_cursor - m_anchor))) {
        if (c == QChar::LineSeparator) {
            out += QLatin1Char('\n');
        } else if (!isDirectionMark(c)) {
            out += c;
        }
    }
    return out;
}

void BlockTextView::selectAll()
{
    m_anchor = 0;
    m_cursor = static_cast<int>(m_text.text.size());
    update();
}

} // namespace morvane
