#pragma once

// Draws one event group of a timeline: the kind's symbol in its colour, the label cut in
// the middle, the duration when known and the age, all on one line.

#include <QStyledItemDelegate>

namespace morvane {

class EventGroupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `view` gives the environment the rows are drawn in.
    EventGroupDelegate(QWidget *view, double zoom);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QWidget *m_view;
    double m_zoom;
};

} // namespace morvane
