#pragma once

// The scrolling list a tab shows its rows in: padded like a pane column, with the padding
// inside the scrolling area so the scroll bar stays at the edge; rows are not selectable.

#include <QListView>

namespace morvane {

class PaneList : public QListView {
    Q_OBJECT
public:
    explicit PaneList(double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
