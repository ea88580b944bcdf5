#pragma once

// Draws the sidebar's rows: a section heading with its rule, or a session with its status
// mark, project, branch and age, the "waiting on you" line and the context ring, the
// selected one filled and marked along its left edge.

#include <QStyledItemDelegate>

namespace morvane {

class SessionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `view` gives the environment the rows are drawn in.
    SessionRowDelegate(QWidget *view, double zoom);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    void paintHeading(QPainter &painter, const QRect &rect, const QModelIndex &index) const;
    void paintSession(QPainter &painter, const QRect &rect, const QModelIndex &index) const;

    QWidget *m_view;
    double m_zoom;
};

} // namespace morvane
