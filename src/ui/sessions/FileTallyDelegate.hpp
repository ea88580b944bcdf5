#pragma once

// Draws the files tab's list: a folder's heading in upper case with its file count, 16
// points below the group before it; a file as its glyph in the row's colour, its name cut
// in the middle, the touch count and the age, on one line.

#include <QStyledItemDelegate>

namespace morvane {

class FileTallyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `view` gives the environment the rows are drawn in.
    FileTallyDelegate(QWidget *view, double zoom);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QWidget *m_view;
    double m_zoom;
};

} // namespace morvane
