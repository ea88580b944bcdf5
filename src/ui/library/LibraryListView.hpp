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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Press {
        int row;
        std::optional<LibraryRowDelegate::Button> button;
        Qt::MouseButton mouseButton;
    };

    QStyleOptionViewItem optionFor(const QModelIndex &index) const;
    std::optional<LibraryRowDelegate::Button> buttonAt(QPoint pointer) const;
    void hover(std::optional<QPoint> pointer);
    void press(int row, LibraryRowDelegate::Button button);
    // Scrolls the selected item to the middle, eased out over 0.15 s.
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
};

} // namespace morvane
