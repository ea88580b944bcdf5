#pragma once

// The library workspace's right-hand panel: the header with the number of clips listed, the
// search field, the collection bar, a divider and one scrolling list of the open files and
// the clip cards (or, when nothing is listed, the empty state). Everything it shows lives in
// the library model; it keeps only its search field's keyboard focus, which it keeps in step
// with the model's focus area. Return in the search field copies the selected clip.

#include <QWidget>

#include "app/library/FileActions.hpp"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QAbstractButton;

namespace morvane {

class ClipboardRepository;
class CollectionBar;
class EnvironmentFollower;
class FocusRing;
class LibraryListModel;
class LibraryListView;
class LibraryModel;

class LibraryPanel final : public QWidget {
    Q_OBJECT

public:
    // The window gives the panel a fixed width (300) and places it; `model`, `repository`
    // and the file actions' owner must outlive it.
    LibraryPanel(LibraryModel &model, ClipboardRepository &repository, FileActions fileActions,
                 QWidget *parent = nullptr);
    ~LibraryPanel() override;

    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *clearButton() const { return m_clear; }
    LibraryListView *list() const { return m_list; }
    LibraryListModel &rows() const { return *m_rows; }
    CollectionBar *collectionBar() const { return m_collections; }
    FocusRing *focusRing() const { return m_ring; }
    QLabel *countLabel() const { return m_count; }
    // The empty state shows instead of the list.
    bool showsEmptyState() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    QString emptySymbol() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyEnvironment();
    void showQuery();
    void showListOrEmptyState();
    void followFocus();

    LibraryModel &m_model;
    FileActions m_fileActions;
    EnvironmentFollower *m_environment;
    LibraryListModel *m_rows;
    QWidget *m_body;
    FocusRing *m_ring;
    QLabel *m_eyebrow;
    QLabel *m_title;
    QLabel *m_count;
    QWidget *m_searchBox;
    QLineEdit *m_search;
    QAbstractButton *m_clear;
    CollectionBar *m_collections;
    QStackedWidget *m_stack;
    LibraryListView *m_list;
    QWidget *m_empty;
    QWidget *m_emptySymbol;
    QLabel *m_emptyTitle;
    QLabel *m_emptyMessage;
};

} // namespace morvane
