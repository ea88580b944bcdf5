/*
 * Keeps a row of chips in step with the repository's collections and turns taps, typed names and
 * menu choices into changes of the model or the repository. Changes to collections are not drawn
 * directly: they go to the repository, whose collectionsChanged signal makes the row anew. The
 * filter works the same way, with the model's signal lighting the matching chip and scrolling to
 * it. The chips and their ids sit in two lists that share one index.
 */
#include "ui/library/CollectionBar.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/library/ClearLibraryConfirmation.hpp"
#include "ui/library/CollectionChip.hpp"
#include "ui/library/NewCollectionPopover.hpp"
#include "ui/library/RenameCollectionSheet.hpp"

namespace morvane {

// The handlers given to the confirmation and the popover only run later, so they may use members
// that are set after them. The chip row and its layout must exist before the plus button, which is
// made as a child of that row.
CollectionBar::CollectionBar(LibraryModel &model, ClipboardRepository &repository, QWidget *parent)
    : QWidget(parent), m_model(model), m_repository(repository),
      m_confirmClear([this](const CollectionBarRules::ClearQuestion &question) {
          return ClearLibraryConfirmation::ask(question, window());
      }),
      m_scroll(new QScrollArea(this)), m_row(new QWidget), m_rowLayout(new QHBoxLayout(m_row)),
      m_plus(new CollectionChip("plus", QString(), m_row)),
      m_popover(new NewCollectionPopover([this](const std::string &typed) { return create(typed); },
                                         this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills the strip when it is narrow, where the trailing stretch keeps the chips at the
    // left, and keeps its own minimum width when it is wider, which gives the scroll area
    // something to scroll.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Wheel events arrive at the viewport, not at this widget, so eventFilter has to watch it.
    m_scroll->viewport()->installEventFilter(this);
    m_row->setAutoFillBackground(false);
    m_rowLayout->setContentsMargins(12, 0, 12, 0);
    m_rowLayout->setSpacing(5);
    m_rowLayout->addWidget(m_plus);
    m_rowLayout->addStretch();
    m_scroll->setWidget(m_row);
    // The new maximum is known only once the row has been laid out with its new chip, so the
    // scroll to the end waits for this signal. The flag is dropped first, so later range changes
    // leave the user's position alone.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) {
                if (m_revealsEnd) {
                    m_revealsEnd = false;
                    m_scroll->horizontalScrollBar()->setValue(maximum);
                }
            });

    m_plus->setToolTip(toQString(CollectionBarRules::newCollectionHelp));
    m_plus->setAccessibleName(toQString(CollectionBarRules::newCollectionHelp));
    connect(m_plus, &CollectionChip::clicked, this, [this] { m_popover->openBelow(m_plus); });

    connect(&repository, &ClipboardRepository::collectionsChanged, this, &CollectionBar::rebuild);
    connect(&model, &LibraryModel::selectedCollectionIDChanged, this, [this] {
        showFilter();
        revealSelected();
    });
    // The signals report only later changes, so the collections already there are drawn here.
    rebuild();
}

// The 10 added pixels are the layout's bottom margin; the two numbers must change together.
QSize CollectionBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), m_plus->sizeHint().height() + 10};
}

// Throws away the chips and makes them again in the repository's order. The plus button is not in
// the list, so it outlives this and can still anchor the popover.
void CollectionBar::rebuild()
{
    for (auto *chip : m_chips)
        delete chip;
    m_chips.clear();
    m_chipIDs.clear();
    int at = 0;
    for (const auto &collection : m_repository.collections()) {
        auto *chip =
            new CollectionChip(toQString(collection.symbolName), toQString(collection.name), m_row);
        // The handlers hold the id by value, because the collection they came from may be gone by
        // the time a chip is used.
        const Uuid id = collection.id;
        connect(chip, &CollectionChip::clicked, this, [this, id] { tap(id); });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QWidget::customContextMenuRequested, this, [this, id, chip](QPoint point) {
            // The menu belongs to the bar and not to the chip, so a rebuild that deletes the chip
            // while the menu is open does not take the menu with it.
            if (auto *menu = makeChipMenu(id, this)) {
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(chip->mapToGlobal(point));
            }
        });
        // Counting up from 0 pushes the button and the stretch to the right: with three
        // collections the chips take places 0 to 2, the button 3 and the stretch 4.
        m_rowLayout->insertWidget(at++, chip);
        // Shown at once rather than on the next turn, so that the row's width counts it.
        chip->show();
        m_chips.push_back(chip);
        m_chipIDs.push_back(id);
    }
    m_scroll->setFixedHeight(m_plus->sizeHint().height());
    // New chips start unselected, so the current filter is marked again.
    showFilter();
}

// With no filter set the comparison is false for each chip, so all of them go dark.
void CollectionBar::showFilter()
{
    const auto &filter = m_model.selectedCollectionID();
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(filter == m_chipIDs[i]);
}

void CollectionBar::revealSelected()
{
    // Chosen by key or from the palette, a collection whose chip lies past the strip's edge
    // is scrolled into sight, so that the user sees which filter the list shows.
    const auto &filter = m_model.selectedCollectionID();
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        if (filter == m_chipIDs[i]) {
            // The row's side margin, 12 pixels, is kept beside the chip so that it does not stop
            // right at the strip's edge.
            m_scroll->ensureWidgetVisible(m_chips[i], m_rowLayout->contentsMargins().left(), 0);
        }
    }
}

void CollectionBar::tap(const Uuid &id)
{
    m_model.setSelectedCollectionID(
        CollectionBarRules::filterAfterTap(m_model.selectedCollectionID(), id));
    // Runs after the filter has changed, so that it works on the list as now filtered.
    m_model.selectFirstIfNeeded();
}

// Returns false, and saves nothing, when the rules make no collection of the typed name. The
// popover receives this result.
bool CollectionBar::create(const std::string &typed)
{
    auto collections = m_repository.collections();
    const auto collection = CollectionBarRules::created(typed, collections);
    if (!collection)
        return false;
    collections.push_back(*collection);
    m_repository.saveCollections(std::move(collections));
    // The new chip stands last, before the button that made it: when the row no longer fits,
    // both are scrolled into sight once it has made room for the chip.
    m_revealsEnd = m_row->sizeHint().width() > m_scroll->viewport()->width();
    return true;
}

QMenu *CollectionBar::makeChipMenu(const Uuid &id, QWidget *parent)
{
    const auto &collections = m_repository.collections();
    const auto it = std::find_if(collections.begin(), collections.end(),
                                 [&](const ClipCollection &c) { return c.id == id; });
    if (it == collections.end())
        return nullptr;
    // A copy, since the entries run after this method has returned and the repository's list may
    // have changed by then.
    const ClipCollection collection = *it;
    auto *menu = new QMenu(parent);
    using Action = CollectionBarRules::ChipMenuItem::Action;
    for (const auto &item : CollectionBarRules::menu(collection)) {
        if (item.action == Action::separator) {
            menu->addSeparator();
            continue;
        }
        auto *action = menu->addAction(literalMenuText(toQString(item.title)));
        connect(action, &QAction::triggered, this, [this, collection, which = item.action] {
            switch (which) {
            case Action::rename:
                rename(collection);
                break;
            case Action::clear:
                clear(collection);
                break;
            case Action::remove:
                remove(collection.id);
                break;
            case Action::separator:
                break;
            }
        });
    }
    return menu;
}

RenameCollectionSheet *CollectionBar::renameSheet() const
{
    return m_sheet;
}

void CollectionBar::rename(const ClipCollection &collection)
{
    // One sheet at a time: an earlier one is deleted, and when there is none the pointer is null
    // and the delete does nothing.
    delete m_sheet;
    m_sheet = new RenameCollectionSheet(
        collection,
        [this](const ClipCollection &edited) {
            // A collection deleted while the sheet was open is not brought back.
            if (auto list = CollectionBarRules::withRename(m_repository.collections(), edited))
                m_repository.saveCollections(std::move(*list));
        },
        this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the handler above reads the collections when the edit is handed over and
    // not as they were when the sheet opened.
    m_sheet->open();
}

// Counts the clips the collection holds before asking. With none there is no question and no call
// to the repository; an empty confirmation function lets the clearing go on unasked.
void CollectionBar::clear(const ClipCollection &collection)
{
    std::vector<const ClipboardItem *> items;
    items.reserve(m_repository.summaries().size());
    for (const auto &summary : m_repository.summaries())
        items.push_back(&summary.item);
    const auto count = CollectionBarRules::heldClipCount(collection, items);
    // Deleting clips cannot be undone: the user confirms it with the number it deletes.
    if (count == 0 ||
        (m_confirmClear && !m_confirmClear(CollectionBarRules::clearQuestion(collection, count))))
        return;
    m_repository.clear(collection);
}

void CollectionBar::remove(const Uuid &id)
{
    // The id goes first and the filter after it; another collection's filter is left as it is.
    m_repository.deleteCollection(id);
    if (m_model.selectedCollectionID() == id)
        m_model.setSelectedCollectionID(std::nullopt);
}

bool CollectionBar::eventFilter(QObject *watched, QEvent *event)
{
    // The row scrolls sideways with the ordinary wheel too.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        auto *bar = m_scroll->horizontalScrollBar();
        // One ordinary wheel notch of 120 units moves the row 60 pixels. A sideways delta wins
        // over the vertical one, and the scroll bar holds the result within its range.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvane
