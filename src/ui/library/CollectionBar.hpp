#pragma once

// The strip of collection chips under the library's search field: one chip per collection
// in the library's order and the new-collection button, scrolling sideways without a bar.
// A tap turns a collection's filter on or off; each chip's menu renames, clears (after a
// question with the number of clips) or deletes a collection of the user's.

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/library/CollectionBarRules.hpp"

class QHBoxLayout;
class QMenu;
class QScrollArea;

namespace morvane {

class ClipboardRepository;
class CollectionChip;
class LibraryModel;
class NewCollectionPopover;
class RenameCollectionSheet;

class CollectionBar final : public QWidget {
    Q_OBJECT

public:
    // Asked before a collection's clips are deleted; true lets it go on.
    using ConfirmClear = std::function<bool(const CollectionBarRules::ClearQuestion &)>;

    CollectionBar(LibraryModel &model, ClipboardRepository &repository, QWidget *parent = nullptr);

    // By default a message box with Cancel as its default answer.
    void setConfirmClear(ConfirmClear confirm) { m_confirmClear = std::move(confirm); }

    const std::vector<CollectionChip *> &chips() const { return m_chips; }
    CollectionChip *newCollectionButton() const { return m_plus; }
    NewCollectionPopover *popover() const { return m_popover; }
    RenameCollectionSheet *renameSheet() const;
    // A chip's menu, not yet shown; null for an id no collection has.
    QMenu *makeChipMenu(const Uuid &id, QWidget *parent);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void showFilter();
    void revealSelected();
    void tap(const Uuid &id);
    bool create(const std::string &typed);
    void rename(const ClipCollection &collection);
    void clear(const ClipCollection &collection);
    void remove(const Uuid &id);

    LibraryModel &m_model;
    ClipboardRepository &m_repository;
    ConfirmClear m_confirmClear;
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    std::vector<CollectionChip *> m_chips;
    std::vector<Uuid> m_chipIDs;
    CollectionChip *m_plus;
    NewCollectionPopover *m_popover;
    // Cleared by Qt when the sheet goes, also while this bar's own children are deleted.
    QPointer<RenameCollectionSheet> m_sheet;
    // A collection was just made: the row's next widening scrolls to its end.
    bool m_revealsEnd = false;
};

} // namespace morvane
