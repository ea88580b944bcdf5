#pragma once

// A strip that scrolls its content sideways only: as tall as the content (plus the bar
// when it shows one and the content is wider), passing vertical wheel turns on to the
// reader around it. Code blocks show the bar; tables scroll without one.

#include <QScrollArea>

namespace morvane {

class HorizontalScroller : public QScrollArea {
    Q_OBJECT

public:
    HorizontalScroller(QWidget *content, bool showsBar, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Shows the right end first (a right-to-left table's first column), else the left end.
    void setStartsAtRightEnd(bool right);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentHeight(int width) const;
    bool m_showsBar;
    bool m_startsAtRight = false;
    bool m_placed = false;
};

} // namespace morvane
