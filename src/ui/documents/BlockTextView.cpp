#include "ui/documents/BlockTextView.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include "app/documents/DocumentLayoutRules.hpp"

namespace morvane {

namespace {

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
    QSizePolicy policy(m_options.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                       QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setMouseTracking(!m_text.links.empty());
    setLayoutDirection(m_options.direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                         : Qt::LeftToRight);
    setAccessibleName(m_text.text);
}

void BlockTextView::layOut(double width) const
{
    if (width == m_laidOutWidth) {
        return;
    }
    m_laidOutWidth = width;
    const QMargins &pad = m_options.padding;
    const double lineWidth =
        std::max(1.0, (m_options.wraps ? width : std::max(width, naturalWidth())) - pad.left() -
                          pad.right());

    QTextOption option;
    option.setTextDirection(m_options.direction == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
    // QTextLayout reads a leading alignment by the application's direction, not the text's:
    // the block's own direction decides it here.
    Qt::Alignment alignment = m_options.alignment;
    if (alignment & Qt::AlignLeading && !(alignment & Qt::AlignAbsolute)) {
        alignment =
            (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
            (m_options.direction == TextDirection::rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
    option.setAlignment(alignment);
    option.setWrapMode(m_options.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                       : QTextOption::ManualWrap);
    m_layout.clearLayout();
    m_layout.setText(m_text.text);
    m_layout.setFont(m_options.font);
    m_layout.setTextOption(option);
    m_layout.setFormats(m_text.formats);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        if (!first) {
            y += m_options.lineSpacing;
        }
        first = false;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout.endLayout();
    m_height = std::ceil(y) + pad.top() + pad.bottom();
}

double BlockTextView::naturalWidth() const
{
    if (!m_naturalWidth) {
        QTextLayout probe(m_text.text, m_options.font);
        probe.setFormats(m_text.formats);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        probe.setTextOption(option);
        probe.beginLayout();
        double widest = 0;
        for (QTextLine line = probe.createLine(); line.isValid(); line = probe.createLine()) {
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        probe.endLayout();
        m_naturalWidth = std::ceil(widest) + m_options.padding.left() + m_options.padding.right();
    }
    return *m_naturalWidth;
}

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

void BlockTextView::paintEvent(QPaintEvent *)
{
    layOut(width());
    QPainter painter(this);
    QList<QTextLayout::FormatRange> selections;
    if (m_anchor != m_cursor) {
        QTextLayout::FormatRange selected;
        selected.start = std::min(m_anchor, m_cursor);
        selected.length = std::abs(m_cursor - m_anchor);
        selected.format.setBackground(palette().color(QPalette::Highlight));
        selected.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(selected);
    }
    m_layout.draw(&painter, origin(), selections);
}

int BlockTextView::cursorAt(const QPointF &point) const
{
    layOut(width());
    const QPointF local = point - origin();
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        if (local.y() < line.y() + line.height() + m_options.lineSpacing ||
            i == m_layout.lineCount() - 1) {
            return line.xToCursor(local.x());
        }
    }
    return 0;
}

std::optional<QString> BlockTextView::linkAt(const QPointF &point) const
{
    if (m_text.links.empty()) {
        return std::nullopt;
    }
    layOut(width());
    const QPointF local = point - origin();
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        if (local.y() < line.y() || local.y() >= line.y() + line.height() ||
            !line.naturalTextRect().contains(local)) {
            continue;
        }
        const int position = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        for (const auto &link : m_text.links) {
            if (position >= link.start && position < link.start + link.length) {
                return link.destination;
            }
        }
    }
    return std::nullopt;
}

QRectF BlockTextView::characterRect(int position) const
{
    layOut(width());
    const QTextLine line = m_layout.lineForTextPosition(position);
    if (!line.isValid()) {
        return {};
    }
    const double x = line.cursorToX(position);
    const double next = line.cursorToX(position + 1);
    return QRectF(std::min(x, next), line.y(), std::abs(next - x), line.height())
        .translated(origin());
}

void BlockTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_anchor = m_cursor = cursorAt(event->position());
    m_dragged = false;
    update();
}

void BlockTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const int position = cursorAt(event->position());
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

void BlockTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    layOut(width());
    const int position = cursorAt(event->position());
    m_anchor = m_layout.previousCursorPosition(position + 1, QTextLayout::SkipWords);
    m_cursor = m_layout.nextCursorPosition(position, QTextLayout::SkipWords);
    m_dragged = true;
    update();
}

void BlockTextView::keyPressEvent(QKeyEvent *event)
{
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
