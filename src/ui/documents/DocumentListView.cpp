// Lists: one row per item, its marker in a column facing the item's text, then the item's
// blocks; each item in its own direction.

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/documents/DocumentLayoutRules.hpp"
#include "ui/documents/DocumentBlockView.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane::DocumentBlockView {

namespace {

// A bullet, a number or a task box, drawn at the trailing edge of a column of at least the
// list's minimum width.
class ListMarkerView final : public QWidget {
public:
    // Measures the mark once for its kind and fixes the widget's size from it, so paintEvent()
    // only has to place what was measured here. A bullet in a column at least 16 wide gives a
    // widget 16 wide, with its dot painted from x = 12 in a left-to-right item and from x = 0 in a
    // right-to-left one.
    ListMarkerView(DocumentLayoutRules::ListMarker marker, double minimumWidth,
                   const DocumentStyle &style, QWidget *parent)
        : QWidget(parent), m_marker(std::move(marker))
    {
        setObjectName(QStringLiteral("marker"));
        using Kind = DocumentLayoutRules::ListMarker::Kind;
        // The bullet keeps this 4 by 4 size; the other two kinds replace both numbers.
        double markWidth = 4;
        double markHeight = 4;
        switch (m_marker.kind) {
        case Kind::task: {
            m_font =
                style.font(TypeRole::body, FontWeight::regular, style.typography.bodySize(0.8));
            markWidth = markHeight = style.typography.bodySize(0.8);
            m_colour = DocumentStyle::color(m_marker.checked ? style.palette.positive
                                                             : style.palette.textTertiary);
            setAccessibleName(QString::fromStdString(m_marker.symbol));
            break;
        }
        case Kind::number: {
            m_font =
                style.font(TypeRole::mono, FontWeight::medium, style.typography.monoSize(0.92));
            // Measured with the font that paintEvent() sets, so the number fills its rectangle
            // exactly.
            const QFontMetricsF metrics(m_font);
            markWidth = metrics.horizontalAdvance(QString::fromStdString(m_marker.text));
            markHeight = metrics.height();
            m_colour = DocumentStyle::color(style.palette.textTertiary);
            // The number is painted, not held in a label, so this name is what assistive tools can
            // read.
            setAccessibleName(QString::fromStdString(m_marker.text));
            break;
        }
        case Kind::bullet:
            m_colour = DocumentStyle::color(style.palette.textTertiary);
            setAccessibleName(QStringLiteral("bullet"));
            break;
        }
        m_markSize = QSizeF(markWidth, markHeight);
        // Rounded up so that no fraction of a pixel is cut off. A number 21.3 wide in a column of
        // at least 16 makes the widget 22 wide, which moves the text of its own row alone.
        setFixedSize(static_cast<int>(std::ceil(std::max(minimumWidth, markWidth))),
                     static_cast<int>(std::ceil(m_marker.topPadding + markHeight)));
    }

    const DocumentLayoutRules::ListMarker &marker() const { return m_marker; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The trailing edge faces the item's text: the right in a left-to-right item.
        const double x = isRightToLeft() ? 0 : width() - m_markSize.width();
        // The top padding lowers the mark within the widget, and the fixed height already includes
        // it.
        const QRectF mark(QPointF(x, m_marker.topPadding), m_markSize);
        using Kind = DocumentLayoutRules::ListMarker::Kind;
        switch (m_marker.kind) {
        case Kind::task:
            SymbolImage::paintTinted(painter, mark, QString::fromStdString(m_marker.symbol),
                                     m_colour);
            break;
        case Kind::number:
            painter.setFont(m_font);
            painter.setPen(m_colour);
            // The rectangle is as wide as the text and already stands at the trailing edge, so
            // left alignment is right for both directions.
            painter.drawText(mark, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromStdString(m_marker.text));
            break;
        case Kind::bullet:
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_colour);
            painter.drawEllipse(mark);
            break;
        }
    }

private:
    DocumentLayoutRules::ListMarker m_marker;
    QFont m_font;
    QColor m_colour;
    QSizeF m_markSize;
};

} // namespace

// Builds the whole list at once as a child of the given parent. Each row is a widget of its own,
// so that it can have its own direction.
QWidget *listView(const DocumentList &list, const DocumentStyle &style, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("list"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
    auto *stack = new QVBoxLayout(widget);
    stack->setSpacing(8);
    // The list's own 2 of padding is on its leading side, whichever way the document reads.
    setDirection(widget, style.documentDirection);
    stack->setContentsMargins(2, 0, 0, 0);
    if (list.items.empty()) {
        // An empty list gets no rows and asks for no more than the width of its padding.
        widget->setMinimumWidth(2);
    }
    // One minimum serves every row, so the items' text lines up as long as no marker is wider than
    // it.
    const double minimumWidth = DocumentLayoutRules::markerColumnMinimumWidth(list);
    for (std::size_t position = 0; position < list.items.size(); ++position) {
        const DocumentListItem &item = list.items[position];
        auto *itemRow = new QWidget(widget);
        itemRow->setObjectName(QStringLiteral("item"));
        itemRow->setSizePolicy(policy);
        // The direction decides on which side of the row the marker stands. The marker inherits it
        // from the row, and paintEvent() reads it to put the mark against the text.
        setDirection(itemRow,
                     DocumentLayoutRules::containerDirection(item.blocks, style.documentDirection));
        auto *rowLayout = new QHBoxLayout(itemRow);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        // Without stretch and held to the top, the marker stays beside the item's first line
        // however tall the item grows; the blocks take the remaining width.
        rowLayout->addWidget(new ListMarkerView(DocumentLayoutRules::marker(list, item, position),
                                                minimumWidth, style, itemRow),
                             0, Qt::AlignTop);
        rowLayout->addWidget(column(item.blocks, style, 8, itemRow), 1);
        stack->addWidget(itemRow);
    }
    return widget;
}

} // namespace morvane::DocumentBlockView
