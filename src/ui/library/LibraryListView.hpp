#pragma once

// The scrolling list of the library panel: open files, then clip cards, drawn by
// LibraryRowDelegate over LibraryListModel. It turns the pointer into the model's actions
// (a click selects, a double click copies a clip, the hover buttons, a middle click closes
// a file, the context menus) and scrolls the selected item to the middle whenever the
// selection changes. It takes no keys: moving through the list is a command of the window.

#include <optional>

#include <QListView>
#include <QPointer>

#include "app/library/FileActions.hpp"
#include "ui/library/LibraryRowDelegate.hpp"

class QMenu;
class QVariantAnimation;

namespace morvane {

class AnimatedValue;
class LibraryListModel;
class LibraryModel;

class LibraryListView final : public QListView {
    Q_OBJECT

public:
    LibraryListView(LibraryModel &model, LibraryListModel &rows, const FileActions &fileActions,
                    QWidget *parent = nullptr);

    LibraryRowDelegate &rowDelegate() const { return *m_delegate; }
    // The context menu of a clip or file row, not yet shown; null for other rows.
    QMenu *makeMenu(int row, QWidget *parent);
    // The hover light of the button under the pointer (0 to 1).
    double buttonLight() const;

    void doItemsLayout() override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QSize viewportSizeHint() const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The height of a row of each kind, from the delegate and the list's fonts.
    struct Heights {
        int card = 0, cardWithPreview = 0, file = 0, filesHeader = 0, filesDivider = 0, note = 0;
        bool operator==(const Heights &) const = default;
    };

    struct Press {
        int row;
        std::optional<LibraryRowDelegate::Button> button;
        Qt::MouseButton mouseButton;
    };

    QStyleOptionViewItem optionFor(const QModelIndex &index) const;
    Heights currentHeights() const;
    // Places the rows again when the model changed since they were last placed.
    void placeRows() const;
    // The row whose span holds `y` (in the list's own coordinates), clamped to the rows.
    int rowAtY(int y) const;
    std::optional<LibraryRowDelegate::Button> buttonAt(QPoint pointer) const;
    void hover(std::optional<QPoint> pointer);
    void press(int row, LibraryRowDelegate::Button button);
    // The selected item's row, invalid when nothing listed is selected.
    QModelIndex selectedIndex() const;
    // Scrolls the selected item to the middle, eased out over 0.15 s. Out of sight, the
    // list has no height of its own yet: the selection is centred, at once, once it shows.
    void centreSelection();

    LibraryModel &m_model;
    LibraryListModel &m_rows;
    const FileActions &m_fileActions;
    LibraryRowDelegate *m_delegate;
    AnimatedValue *m_light;
    QVariantAnimation *m_scroll;
    std::optional<int> m_hoveredRow;
    std::optional<LibraryRowDelegate::Button> m_hoveredButton;
    QPoint m_pointer;
    std::optional<Press> m_press;
    mutable Heights m_heights; // those the rows were last placed with
    // The top of each row in the list's own coordinates, and the height of all of them last.
    mutable std::vector<int> m_tops;
    mutable bool m_placesStale = true;
    bool m_centresWhenShown = false;
};

} // namespace morvane
