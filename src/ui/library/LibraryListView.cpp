/*
 * Lays out, paints and handles the mouse for a list whose rows differ in height, using its own
 * table of row tops in place of QListView's layout. Changes in the rows mark the table stale, and
 * whatever needs a position next, be it painting, hit testing or scrolling, has it rebuilt first.
 * Pointer events are resolved to a row and a button through that table, and the delegate is told
 * what to light up. Selecting is left to the library model, whose signal comes back here to bring
 * the selected row to the middle.
 */
#include "ui/library/LibraryListView.hpp"

#include <algorithm>
#include <utility>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/ClipCardContent.hpp"
#include "app/library/FileRowContent.hpp"
#include "app/library/LibraryListModel.hpp"
#include "app/library/LibraryModel.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

using Button = LibraryRowDelegate::Button;
using Kind = LibraryListModel::RowKind;

} // namespace

LibraryListView::LibraryListView(LibraryModel &model, LibraryListModel &rows,
                                 const FileActions &fileActions, QWidget *parent)
    : QListView(parent), m_model(model), m_rows(rows), m_fileActions(fileActions),
      m_delegate(new LibraryRowDelegate(this)), m_light(new AnimatedValue(0, this)),
      m_scroll(new QVariantAnimation(this))
{
    // Set before the connections below, so the base class hears of each change first.
    setModel(&rows);
    setItemDelegate(m_delegate);
    // Any change of the rows or of what they show places them again before they are next
    // painted or asked for; the layout itself is put off until then (the base class has
    // scheduled it).
    const auto replace = [this] {
        m_placesStale = true;
        scheduleDelayedItemsLayout();
    };
    connect(&rows, &QAbstractItemModel::rowsInserted, this, replace);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, replace);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, replace);
    connect(&rows, &QAbstractItemModel::modelReset, this, replace);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, replace);
    // A card's text can change whether it shows a preview line, and with it its height.
    connect(&rows, &QAbstractItemModel::dataChanged, this, replace);
    setFrameShape(QFrame::NoFrame);
    // The base class keeps no selection of its own: the selected item lives in the library model.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click here leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is held and nothing would light up
    // under the pointer.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName("Library");

    // Each step of the fade hands the delegate the new light and repaints just the hovered row.
    connect(m_light, &AnimatedValue::changed, this, [this] {
        m_delegate->setHover(m_hoveredRow, m_pointer, m_light->value());
        if (m_hoveredRow)
            viewport()->update(visualRect(m_rows.index(*m_hoveredRow)));
    });
    m_scroll->setDuration(150);
    m_scroll->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(&model, &LibraryModel::selectionChanged, this, &LibraryListView::centreSelection);
    // Rows come and go under a still pointer: the hovered row is looked up again.
    const auto hoverAgain = [this] {
        if (m_hoveredRow)
            hover(m_pointer);
    };
    // Connected after the handler that marks the places stale. Slots run in the order they were
    // connected, so the lookup of the hovered row rebuilds the table and does not search the old
    // one.
    connect(&rows, &QAbstractItemModel::rowsInserted, this, hoverAgain);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, hoverAgain);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, hoverAgain);
    connect(&rows, &QAbstractItemModel::modelReset, this, hoverAgain);
}

double LibraryListView::buttonLight() const
{
    return m_light->value();
}

namespace {

// Hands the delegate the list's environment for one layout or paint of its rows.
class EnvironmentPass {
public:
    EnvironmentPass(LibraryRowDelegate &delegate, const QWidget *list) : m_delegate(delegate)
    {
        m_delegate.setEnvironment(&ViewEnvironment::of(list));
    }
    // Sets null and does not bring back an earlier value, so passes must not be nested: the inner
    // one would end the outer one early.
    ~EnvironmentPass() { m_delegate.setEnvironment(nullptr); }
    // A copy would take the environment away when it died, while the first pass was still in use.
    EnvironmentPass(const EnvironmentPass &) = delete;
    EnvironmentPass &operator=(const EnvironmentPass &) = delete;

private:
    LibraryRowDelegate &m_delegate;
};

} // namespace

// Places the rows and then lets the base class set the scroll range and repaint. A change of fonts
// brings no signal from the rows; it is noticed because the measured heights differ from those the
// table was built with.
void LibraryListView::doItemsLayout()
{
    const EnvironmentPass pass(*m_delegate, this);
    // Asked for by the base class after a change, and by the panel when the fonts change.
    // An empty list needs no heights, nor the fonts they are measured in: the rows that
    // come later are placed anew.
    if (m_rows.rowCount() == 0 || currentHeights() != m_heights)
        m_placesStale = true;
    placeRows();
    // Showing or hiding the scroll bar resizes the viewport: no second layout for that.
    const auto before = state();
    setState(ExpandingState);
    // Calls past QListView on purpose, since its version would lay out the rows a second time in
    // its own way. The base version reaches updateGeometries, which sets the scroll bar from the
    // table.
    QAbstractItemView::doItemsLayout();
    setState(before);
}

// Measures through the delegate once per kind, so the cost does not grow with the number of rows.
// The values are matched by position and must stay in this order.
LibraryListView::Heights LibraryListView::currentHeights() const
{
    // Every card is one of two heights, every other row one per kind.
    return {m_delegate->rowHeight(this, Kind::clip, false),
            m_delegate->rowHeight(this, Kind::clip, true),
            m_delegate->rowHeight(this, Kind::file, false),
            m_delegate->rowHeight(this, Kind::filesHeader, false),
            m_delegate->rowHeight(this, Kind::filesDivider, false),
            m_delegate->rowHeight(this, Kind::noClipsNote, false)};
}

// Fills the table with the top of each row and, as one entry more, the total height. A header of
// 30, a file of 40 and a card of 60 give 0, 30, 70, 130, so a row's height is the next entry less
// its own. It does nothing while the table is current, so callers can ask for it freely.
void LibraryListView::placeRows() const
{
    const int count = m_rows.rowCount();
    // The size is compared as well as the flag, so a table made for another number of rows is
    // never used.
    if (!m_placesStale && m_tops.size() == static_cast<std::size_t>(count) + 1)
        return;
    if (count == 0) {
        // A lone 0 stands for no rows and a total height of 0. Nothing is measured, and m_heights
        // keeps its earlier value.
        m_tops.assign(1, 0);
        return;
    }
    const auto heights = currentHeights();
    const auto &clips = m_rows.clips();
    const int firstClip = m_rows.clipOffset();
    const int clipCount = clips.rowCount();
    const auto other = [&](Kind kind) {
        switch (kind) {
        case Kind::file:
            return heights.file;
        case Kind::filesHeader:
            return heights.filesHeader;
        case Kind::filesDivider:
            return heights.filesDivider;
        case Kind::noClipsNote:
            return heights.note;
        case Kind::clip:
            break;
        }
        return heights.card;
    };
    m_tops.resize(static_cast<std::size_t>(count) + 1);
    int top = 0;
    for (int row = 0; row < count; ++row) {
        m_tops[static_cast<std::size_t>(row)] = top;
        // The row's place among the clips. With the first clip at row 3, row 5 is clip 2, and the
        // rows above the clips come out negative and take the height of their kind.
        const int clip = row - firstClip;
        if (clip >= 0 && clip < clipCount)
            top += clips.hasPreview(clip) ? heights.cardWithPreview : heights.card;
        else
            top += other(m_rows.kind(row));
    }
    // Kept for doItemsLayout, which compares them with fresh measurements.
    m_heights = heights;
    m_tops[static_cast<std::size_t>(count)] = top;
    m_placesStale = false;
}

// Finds the row at a height measured from the top of the whole list, not of the viewport. The
// result is held to the first and last row, so callers must rule out points beyond the rows
// themselves; an empty list gives -1.
int LibraryListView::rowAtY(int y) const
{
    placeRows();
    const auto rows = static_cast<std::ptrdiff_t>(m_tops.size()) - 1;
    if (rows <= 0)
        return -1;
    // Looks for the first row that starts below y and steps back one. With tops 0, 30, 70 and a
    // total of 130, y = 30 finds 70 at place 2 and gives row 1. The total is left out of the
    // search, so y = 200 still gives row 2.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.begin() + rows, y);
    return static_cast<int>(std::max<std::ptrdiff_t>(0, (it - m_tops.begin()) - 1));
}

// The row's place in viewport coordinates: with the list scrolled by 50, a row from 30 to 70 has
// its top at -20 and a height of 40. An index of another model or a row beyond the table gives an
// empty rectangle.
QRect LibraryListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != &m_rows || index.parent().isValid())
        return {};
    placeRows();
    const auto row = static_cast<std::size_t>(index.row());
    if (row + 1 >= m_tops.size())
        return {};
    return {-horizontalOffset(), m_tops[row] - verticalOffset(), viewport()->width(),
            m_tops[row + 1] - m_tops[row]};
}

QModelIndex LibraryListView::indexAt(const QPoint &point) const
{
    placeRows();
    const int y = point.y() + verticalOffset();
    // These bounds are needed because rowAtY would answer with the last row for a point in the
    // empty space under the list.
    if (m_tops.size() < 2 || y < 0 || y >= m_tops.back() || point.x() < 0 ||
        point.x() >= viewport()->width())
        return {};
    return m_rows.index(rowAtY(y));
}

// Pending layout work is done first: the scroll bar limits the value to its range, and an old
// range could stop the list short of a newly added row.
void LibraryListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_placesStale)
        doItemsLayout();
    else
        executeDelayedItemsLayout();
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    // A row already in full view is repainted and the list does not move.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    // The rectangle is relative to the viewport, so its top is the distance to scroll. In a
    // viewport of 300, a row of 40 at 280 needs 20 to be fully seen and 150 to be centred. A row
    // taller than the viewport is aligned by its top, so that its beginning shows.
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above)
        value += rect.top();
    else if (hint == PositionAtBottom || below)
        value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        value += rect.top() - (area.height() - rect.height()) / 2;
    verticalScrollBar()->setValue(value);
}

void LibraryListView::updateGeometries()
{
    placeRows();
    const int total = m_tops.empty() ? 0 : m_tops.back();
    auto *bar = verticalScrollBar();
    if (geometry().isEmpty() || m_tops.size() < 2) {
        bar->setRange(0, 0);
    } else {
        // One step of the bar is the height of the first row.
        bar->setSingleStep(m_tops[1] - m_tops[0]);
        bar->setPageStep(viewport()->height());
        // Rows of 500 in a viewport of 300 leave 200 to scroll; rows that fit leave 0, and the bar
        // goes away.
        bar->setRange(0, std::max(0, total - viewport()->height()));
    }
    horizontalScrollBar()->setRange(0, 0);
    // QListView's version is passed over, as it would set the ranges again from its own layout.
    QAbstractItemView::updateGeometries();
}

void LibraryListView::scrollContentsBy(int dx, int dy)
{
    // Also goes past QListView, whose scrolling follows its own layout; the default handling
    // repaints the whole viewport.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

int LibraryListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

// The bar counts pixels, so its value can be added to a viewport position to get a position in the
// table.
int LibraryListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QSize LibraryListView::viewportSizeHint() const
{
    placeRows();
    return {viewport()->width(), m_tops.empty() ? 0 : m_tops.back()};
}

// Paints only the rows that touch the exposed area, found by searching the table for its top and
// bottom edge.
void LibraryListView::paintEvent(QPaintEvent *event)
{
    const EnvironmentPass pass(*m_delegate, this);
    // Rows changed since the last layout are placed now: the list is never painted blank
    // while a layout is pending.
    placeRows();
    const int count = static_cast<int>(m_tops.size()) - 1;
    if (count <= 0)
        return;
    const QRect area = event->rect();
    const int offset = verticalOffset();
    // Below the last row there is nothing to draw, and rowAtY would name the last row here.
    if (area.top() + offset >= m_tops.back())
        return;
    const int first = rowAtY(area.top() + offset);
    const int last = rowAtY(area.bottom() + offset);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    for (int row = first; row <= last && row < count; ++row) {
        const auto index = m_rows.index(row);
        option.rect = visualRect(index);
        m_delegate->paint(&painter, option, index);
    }
}

// Gives the delegate the same rectangle for finding a button as paintEvent gives it for drawing
// one, so both agree on where the button is.
QStyleOptionViewItem LibraryListView::optionFor(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.widget = this;
    return option;
}

std::optional<Button> LibraryListView::buttonAt(QPoint pointer) const
{
    const auto index = indexAt(pointer);
    if (!index.isValid())
        return std::nullopt;
    return m_delegate->buttonAt(optionFor(index), index, pointer);
}

// Works out what lies under the pointer, in viewport coordinates, and passes it to the delegate.
// No pointer means that it has left the list. Dividers and the note do not count as hovered rows.
void LibraryListView::hover(std::optional<QPoint> pointer)
{
    std::optional<int> row;
    std::optional<Button> button;
    if (pointer) {
        m_pointer = *pointer;
        if (const auto index = indexAt(*pointer); index.isValid()) {
            const auto kind = m_rows.kind(index.row());
            if (kind == Kind::clip || kind == Kind::file || kind == Kind::filesHeader)
                row = index.row();
            button = m_delegate->buttonAt(optionFor(index), index, *pointer);
        }
    }
    // The row is compared too: going from one row's close button to the same button on the next
    // starts the light again.
    const bool buttonMoved = button != m_hoveredButton || row != m_hoveredRow;
    const auto before = m_hoveredRow;
    // Set before the light changes, because the light's handler reads the hovered row.
    m_hoveredRow = row;
    m_hoveredButton = button;
    if (buttonMoved) {
        // A newly hovered button lights up over 0.12 s; leaving one puts it out at once.
        m_light->setImmediately(0);
        if (button)
            m_light->animateTo(1, Motion::easeOut(0.12));
    }
    m_delegate->setHover(m_hoveredRow, m_pointer, m_light->value());
    viewport()->setCursor(button ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Both the row that was left and the one now entered are repainted, or the old one would stay
    // lit.
    for (const auto &shown : {before, row}) {
        if (shown)
            viewport()->update(visualRect(m_rows.index(*shown)));
    }
}

void LibraryListView::mouseMoveEvent(QMouseEvent *event)
{
    hover(event->position().toPoint());
}

void LibraryListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    hover(std::nullopt);
}

bool LibraryListView::viewportEvent(QEvent *event)
{
    // The pointer can leave the rows for the scroll bar without leaving the list, and only the
    // viewport hears of that.
    if (event->type() == QEvent::Leave)
        hover(std::nullopt);
    return QListView::viewportEvent(event);
}

// Remembers the row, the row's button and the mouse button, for the release to compare with. The
// event is not passed on to QListView.
void LibraryListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press without a move before it (a touch screen, a test) finds the row hovered too.
    hover(at);
    const auto index = indexAt(at);
    // Cleared before the check for a row, so a press on empty space does not leave an older press
    // waiting.
    m_press.reset();
    if (!index.isValid())
        return;
    m_press = Press{index.row(), buttonAt(at), event->button()};
    // A left press on a row's body selects its item at once; buttons act on release.
    if (event->button() == Qt::LeftButton && !m_press->button) {
        // Rows without an item, such as the header, leave the selection unchanged.
        if (const auto item = m_rows.item(index.row()))
            m_model.setSelection(item);
    }
}

// Acts only when the release matches the press in mouse button and row, and for a left click in
// the row's button as well. Sliding off before letting go therefore cancels the click.
void LibraryListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken out at once, so each press is used by one release at most.
    const auto pressed = std::exchange(m_press, std::nullopt);
    if (!pressed || pressed->mouseButton != event->button())
        return;
    const QPoint at = event->position().toPoint();
    const auto index = indexAt(at);
    if (!index.isValid() || index.row() != pressed->row)
        return;
    if (event->button() == Qt::LeftButton && pressed->button && buttonAt(at) == pressed->button) {
        press(pressed->row, *pressed->button);
    } else if (event->button() == Qt::MiddleButton && m_rows.kind(pressed->row) == Kind::file) {
        // A middle click anywhere on a file row closes that file, as its close button does.
        if (const auto *file = m_rows.file(pressed->row); file && m_fileActions.close)
            m_fileActions.close(*file);
    }
}

void LibraryListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const auto index = indexAt(at);
    // Qt sends the second press of a quick pair as a double click. On a row's button, or with
    // another mouse button, it is treated as an ordinary press, so two fast clicks on the star
    // count as two.
    if (event->button() != Qt::LeftButton || !index.isValid() || buttonAt(at)) {
        mousePressEvent(event);
        return;
    }
    // A double click copies a clip; a file row has no double-click action.
    if (m_rows.kind(index.row()) == Kind::clip) {
        // copySelected works on the model's selection, so the clip has to be selected first.
        m_model.setSelection(m_rows.item(index.row()));
        m_model.copySelected();
    }
}

// Runs a row button's action. File actions that were not supplied are skipped, as are rows that
// have no item or file to act on.
void LibraryListView::press(int row, Button button)
{
    const auto item = m_rows.item(row);
    switch (button) {
    case Button::favorite:
        // Starring neither selects the clip nor says anything.
        if (item)
            m_model.repository().toggleFavorite(item->id);
        break;
    case Button::remove:
        if (item)
            m_model.deleteClip(item->id);
        break;
    case Button::close:
        if (const auto *file = m_rows.file(row); file && m_fileActions.close)
            m_fileActions.close(*file);
        break;
    case Button::closeAll:
        if (m_fileActions.closeAll)
            m_fileActions.closeAll();
        break;
    }
}

// Builds the menu for a clip or a file row without showing it. The result is null for a row with
// no item, and also when the clip or file behind the row can no longer be found.
QMenu *LibraryListView::makeMenu(int row, QWidget *parent)
{
    const auto item = m_rows.item(row);
    if (!item)
        return nullptr;
    auto *menu = new QMenu(parent);
    using Action = RowMenuItem::Action;
    const bool isClip = item->isClip();
    const auto summary = isClip ? m_model.repository().summary(item->id) : std::nullopt;
    const auto file = isClip ? std::nullopt : m_model.files().file(item->id);
    // Just one of the two lookups is made for a row, so only that one is tested; the clip entries
    // below read the summary without checking again.
    if ((isClip && !summary) || (!isClip && !file)) {
        delete menu;
        return nullptr;
    }
    const auto entries =
        isClip ? ClipCardMenu::items(summary->item.isFavorite, m_model.repository().collections())
               : FileRowContent::menu();
    // The entries keep the id and not the row number, since rows can move while the menu is open.
    const Uuid id = item->id;
    // Each entry acts on its own row's item, whatever is selected when it runs.
    for (const auto &entry : entries) {
        if (entry.action == Action::separator) {
            menu->addSeparator();
            continue;
        }
        if (entry.action == Action::collectionSubmenu) {
            auto *submenu = menu->addMenu(literalMenuText(toQString(entry.title)));
            submenu->setEnabled(entry.isEnabled);
            // Takes the clip out of its collection by assigning none.
            submenu->addAction("None", this, [this, id] { m_model.assign(std::nullopt, id); });
            for (const auto &collection :
                 ClipCardMenu::filingTargets(m_model.repository().collections())) {
                // The name as the user typed it: never a key for translation, and an
                // ampersand in it is no mnemonic.
                auto *action = submenu->addAction(QString());
                action->setText(literalMenuText(toQString(collection.name)));
                connect(action, &QAction::triggered, this,
                        [this, id, collection] { m_model.assign(collection, id); });
            }
            continue;
        }
        auto *action = menu->addAction(literalMenuText(toQString(entry.title)));
        action->setEnabled(entry.isEnabled);
        connect(action, &QAction::triggered, this, [this, id, which = entry.action, file] {
            switch (which) {
            case Action::copy:
                // Copy and paste act on the selection, so these two select the row's clip first;
                // the other entries go by the id or the file and leave the selection alone.
                m_model.setSelection(LibrarySelection::clip(id));
                m_model.copySelected();
                break;
            case Action::paste:
                m_model.setSelection(LibrarySelection::clip(id));
                m_model.pasteSelected();
                break;
            case Action::toggleFavorite:
                m_model.repository().toggleFavorite(id);
                break;
            case Action::remove:
                m_model.deleteClip(id);
                break;
            case Action::reveal:
                if (file && m_fileActions.reveal)
                    m_fileActions.reveal(*file);
                break;
            case Action::reload:
                if (file && m_fileActions.reload)
                    m_fileActions.reload(*file);
                break;
            case Action::close:
                if (file && m_fileActions.close)
                    m_fileActions.close(*file);
                break;
            // The loop above has dealt with these two kinds, so no triggered entry carries them.
            case Action::separator:
            case Action::collectionSubmenu:
                break;
            }
        });
    }
    return menu;
}

void LibraryListView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto index = indexAt(event->pos());
    if (!index.isValid())
        return;
    if (auto *menu = makeMenu(index.row(), this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Returns at once and the menu deletes itself when closed, so nothing here waits for the
        // choice.
        menu->popup(event->globalPos());
    }
}

void LibraryListView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    // The request is taken back as it is read, so showing the list again later keeps the user's
    // scroll position unless the selection changed while it was hidden.
    if (!std::exchange(m_centresWhenShown, false))
        return;
    // After the layouts that give the list its size, which the showing has asked for.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const QModelIndex selected = selectedIndex(); selected.isValid()) {
                // A running ease would go on writing its own values to the bar and undo the jump.
                m_scroll->stop();
                scrollTo(selected, QAbstractItemView::PositionAtCenter);
            }
        },
        Qt::QueuedConnection);
}

// Invalid when nothing is selected, and also when the selected item has no row in the list.
QModelIndex LibraryListView::selectedIndex() const
{
    const auto &selection = m_model.selection();
    const auto row = selection ? m_rows.row(*selection) : std::nullopt;
    return row ? m_rows.index(*row) : QModelIndex();
}

// Eases the selected row to the middle. While the list is hidden it only notes the wish, which
// showEvent then carries out without animation.
void LibraryListView::centreSelection()
{
    if (!isVisible()) {
        m_centresWhenShown = true;
        return;
    }
    const QModelIndex selected = selectedIndex();
    if (!selected.isValid())
        return;
    // Find where centring puts the row, then ease there from where the list stands.
    auto *bar = verticalScrollBar();
    m_scroll->stop();
    const int from = bar->value();
    // Jumps there to let scrollTo do the sums, with the bar's limits applied. In a viewport of 300
    // showing the top of the list, a row of 40 at 600 gives 470, or less where the list ends
    // sooner.
    scrollTo(selected, QAbstractItemView::PositionAtCenter);
    const int to = bar->value();
    if (from == to)
        return;
    // Put back before control returns to the event loop, so the jump itself is not painted and the
    // ease starts from where the user last saw the list.
    bar->setValue(from);
    m_scroll->setStartValue(from);
    m_scroll->setEndValue(to);
    m_scroll->start();
}

} // namespace morvane
