// Tables: a grid of cells on a raised panel, scrolling sideways when wider than the column;
// columns run in the table's direction, cells in their own.

#include <algorithm>
#include <vector>

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/documents/DocumentLayoutRules.hpp"
#include "core/document/DocumentDirection.hpp"
#include "ui/documents/BlockTextView.hpp"
#include "ui/documents/DocumentBlockView.hpp"
#include "ui/documents/HorizontalScroller.hpp"
#include "ui/documents/Stripe.hpp"
#include "ui/shared/PanelBackground.hpp"

namespace morvane::DocumentBlockView {

namespace {

Qt::Alignment sideAlignment(DocumentLayoutRules::CellSide side)
{
    switch (side) {
    case DocumentLayoutRules::CellSide::left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case DocumentLayoutRules::CellSide::centre:
        return Qt::AlignHCenter;
    case DocumentLayoutRules::CellSide::right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

BlockTextView *cell(const DocumentTable::Cell &inlines, TableAlignment alignment, bool bold,
                    TextDirection tableDirection, const DocumentStyle &style, QWidget *parent)
{
    const TextDirection direction = DocumentLayoutRules::textDirection(inlines, tableDirection);
    const double size = DocumentLayoutRules::cellTextSize(style.typography);
    const FontWeight weight = bold ? FontWeight::semibold : FontWeight::regular;
    const QColor base =
        DocumentStyle::color(bold ? style.palette.textPrimary : style.palette.textSecondary);
    BlockTextView::Options options;
    options.direction = direction;
    options.wraps = false;
    options.font = style.font(TypeRole::body, weight, size);
    options.alignment = sideAlignment(DocumentLayoutRules::cellSide(alignment, tableDirection));
    auto *view =
        new BlockTextView(blockText(inlines, style, TypeRole::body, size, weight, base, direction),
                          options, style.onOpenLink, parent);
    view->setObjectName(bold ? QStringLiteral("headerCell") : QStringLiteral("cell"));
    // Filling the column's width lets the text's own alignment place it.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

} // namespace

QWidget *tableView(const DocumentTable &table, const DocumentStyle &style, QWidget *parent)
{
    const std::size_t columns = DocumentLayoutRules::columnCount(table);
    const TextDirection direction =
        DocumentDirection::direction(DocumentBlock::table(table), style.documentDirection);

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("grid"));
    setDirection(grid, direction);
    auto *stack = new QVBoxLayout(grid);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    stack->setSizeConstraint(QLayout::SetMinimumSize);
    // The rows go into parts, each a grid of its own: Qt walks every sibling of each cell
    // it paints, so one widget holding every cell of a long table makes its first showing
    // quadratic in the cells. A part holds about a thousand cells; the columns keep one
    // width through all the parts.
    const int rowsPerPart = std::max(1, 1024 / std::max(1, static_cast<int>(columns)));
    std::vector<QGridLayout *> parts;
    std::vector<int> widths(columns, 0);
    QGridLayout *layout = nullptr;
    int gridRow = 0;
    int rowsInPart = 0;
    const auto newPart = [&] {
        auto *part = new QWidget(grid);
        layout = new QGridLayout(part);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setHorizontalSpacing(18);
        layout->setVerticalSpacing(8);
        // Columns share out no spare width: a narrow table keeps to its leading side.
        layout->setColumnStretch(static_cast<int>(columns), 1);
        stack->addWidget(part);
        parts.push_back(layout);
        gridRow = 0;
        rowsInPart = 0;
    };
    const auto addRow = [&](const DocumentTable::Row &row, bool bold) {
        if (layout == nullptr || rowsInPart == rowsPerPart) {
            newPart();
        }
        for (std::size_t c = 0; c < columns; ++c) {
            auto *view =
                cell(DocumentLayoutRules::cell(row, c), DocumentLayoutRules::alignment(table, c),
                     bold, direction, style, layout->parentWidget());
            widths[c] = std::max(widths[c], view->sizeHint().width());
            layout->addWidget(view, gridRow, static_cast<int>(c));
        }
        ++gridRow;
        ++rowsInPart;
    };
    if (table.hasHeader()) {
        addRow(table.header, true);
        layout->addWidget(
            Stripe::horizontal(DocumentStyle::color(style.palette.border), layout->parentWidget()),
            gridRow++, 0, 1, std::max(1, static_cast<int>(columns)));
    }
    for (const auto &row : table.rows) {
        addRow(row, false);
    }
    if (layout == nullptr) {
        newPart();
    }
    for (QGridLayout *part : parts) {
        for (std::size_t c = 0; c < columns; ++c) {
            part->setColumnMinimumWidth(static_cast<int>(c), widths[c]);
        }
    }

    auto *panel = new PanelBackground(true, parent);
    panel->setObjectName(QStringLiteral("table"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    panel->setSizePolicy(policy);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroller = new HorizontalScroller(grid, false, panel);
    scroller->setStartsAtRightEnd(direction == TextDirection::rightToLeft);
    panelLayout->addWidget(scroller);
    return panel;
}

} // namespace morvane::DocumentBlockView
