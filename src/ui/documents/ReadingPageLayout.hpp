#pragma once

// The reading page's two layouts: the page holds the reading column, centred, and the column
// stacks its rows (the metadata row, then the document) top down, each as tall as it is for
// the column's width, computed afresh at each request. They replace box layouts with
// stretches, under which the program on X11 showed an empty page once a document of a few
// megabytes was scrolled to its end.

#include <QLayout>
#include <QVBoxLayout>

namespace morvane {

// The one item, the column: a hundred and second part of the room on each side, or centred
// at its widest; the whole height of the page.
class ReadingPageLayout : public QLayout {
public:
    explicit ReadingPageLayout(QWidget *parent);
    ~ReadingPageLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    QRect columnRect(const QRect &page) const;

    QLayoutItem *m_column = nullptr;
};

// Rows stacked from the top, spacers ignored.
class ReadingColumnLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the rows in `rect` when `apply`; returns the height they take with the margins.
    int place(const QRect &rect, bool apply) const;
};

} // namespace morvane
