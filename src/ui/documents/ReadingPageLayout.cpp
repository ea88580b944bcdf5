/*
 * Works out the geometry of the reading page and its column from the items' current sizes, keeping
 * no results between calls. In each layout, measuring and placing share one calculation
 * (`columnRect` for the page, `place` for the column), so a height is measured at the same width
 * the rows later get. Heights are added up in 64 bits and cut to a widget's limit only when handed
 * to Qt.
 */
#include "ui/documents/ReadingPageLayout.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QWidget>

namespace morvane {

namespace {

// A height as a widget can take it.
int widgetHeight(std::int64_t height)
{
    return static_cast<int>(std::clamp<std::int64_t>(height, 0, QWIDGETSIZE_MAX));
}

int rowHeight(QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

ReadingPageLayout::ReadingPageLayout(QWidget *parent) : QLayout(parent) {}

ReadingPageLayout::~ReadingPageLayout()
{
    // QLayout leaves its items for the subclass to delete.
    delete m_column;
}

void ReadingPageLayout::addItem(QLayoutItem *item)
{
    // The page holds one item; adding another deletes the one before.
    delete std::exchange(m_column, item);
}

int ReadingPageLayout::count() const
{
    return m_column == nullptr ? 0 : 1;
}

QLayoutItem *ReadingPageLayout::itemAt(int index) const
{
    return index == 0 ? m_column : nullptr;
}

QLayoutItem *ReadingPageLayout::takeAt(int index)
{
    // The caller now owns the item; clearing the member keeps the destructor from deleting it too.
    return index == 0 ? std::exchange(m_column, nullptr) : nullptr;
}

QSize ReadingPageLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize column = m_column == nullptr ? QSize() : m_column->sizeHint();
    return column.grownBy(margins);
}

QSize ReadingPageLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    const QSize column = m_column == nullptr ? QSize() : m_column->minimumSize();
    return column.grownBy(margins);
}

Qt::Orientations ReadingPageLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

bool ReadingPageLayout::hasHeightForWidth() const
{
    return m_column != nullptr && m_column->hasHeightForWidth();
}

int ReadingPageLayout::heightForWidth(int width) const
{
    if (m_column == nullptr) {
        // Qt's answer for a layout whose height does not depend on its width.
        return -1;
    }
    const QMargins margins = contentsMargins();
    // The height of 0 does no harm, as only the column's width is used.
    const QRect column = columnRect(QRect(0, 0, width, 0));
    return widgetHeight(std::int64_t{margins.top()} + rowHeight(m_column, column.width()) +
                        margins.bottom());
}

void ReadingPageLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_column != nullptr) {
        m_column->setGeometry(columnRect(rect));
    }
}

// Needs a column; both callers check. A room 1020 wide gives a column of 1000 with 10 on each
// side; if the column's maximum is 800, each side gets 110.
QRect ReadingPageLayout::columnRect(const QRect &page) const
{
    const QRect room = page.marginsRemoved(contentsMargins());
    const QSize least = m_column->minimumSize();
    const QSize most = m_column->maximumSize();
    // `std::clamp` needs its lower bound no higher than its upper one, so where the minimum
    // exceeds the maximum, the maximum wins.
    const int width =
        std::clamp(room.width() * 100 / 102, std::min(least.width(), most.width()), most.width());
    const int left = room.left() + (room.width() - width) / 2;
    return {left, room.top(), width, std::max(0, room.height())};
}

bool ReadingColumnLayout::hasHeightForWidth() const
{
    return true;
}

int ReadingColumnLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

int ReadingColumnLayout::minimumHeightForWidth(int width) const
{
    // Rows are never squeezed below their measured height.
    return heightForWidth(width);
}

void ReadingColumnLayout::setGeometry(const QRect &rect)
{
    // Calls QLayout's version and passes over QVBoxLayout's, which would place the rows by its own
    // rules.
    QLayout::setGeometry(rect);
    place(rect, true);
}

// With no margins, a gap of 8 and rows of 20 and 100, the rows start at 0 and 28 and the result is
// 128.
int ReadingColumnLayout::place(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const int left = rect.left() + margins.left();
    const int width = std::max(0, rect.width() - margins.left() - margins.right());
    const int gap = std::max(0, spacing());
    std::int64_t y = rect.top() + margins.top();
    bool first = true;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        // Hidden rows count as empty: they take neither height nor a gap.
        if (item->isEmpty() || item->spacerItem() != nullptr) {
            continue;
        }
        if (!first) {
            y += gap;
        }
        first = false;
        const int height = rowHeight(item, width);
        if (apply) {
            item->setGeometry(QRect(left, widgetHeight(y), width, height));
        }
        y += height;
    }
    // Taking off the top makes the result a height, the same wherever `rect` lies.
    return widgetHeight(y + margins.bottom() - rect.top());
}

} // namespace morvane
