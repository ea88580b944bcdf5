#pragma once

// Draws one line of the command palette from its presenter's roles: the symbol, the title
// and subtitle, the category tag and the shortcut, on the highlight when highlighted.

#include <QStyledItemDelegate>

namespace morvane {

class PaletteRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace morvane
