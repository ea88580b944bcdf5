/*
 * Joins the open files and the clip list into one flat list model. The file rows come from a copy
 * of the store's ids, changed inside the matching begin and end calls, while the clip rows stay in
 * the inner model, whose signals are passed on with each row shifted by the number of file rows.
 * Reads go the other way: a row is first given its kind, then answered from the store or the inner
 * model. Outside a reset, the note comes and goes as a row step of its own.
 */
#include "app/library/LibraryListModel.hpp"

#include <algorithm>
#include <utility>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/ClipCardContent.hpp"
#include "app/library/FileRowContent.hpp"
#include "app/library/LibraryModel.hpp"
#include "core/clipboard/ClipListText.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

LibraryListModel::LibraryListModel(LibraryModel &library, QObject *parent)
    : QAbstractListModel(parent), m_library(library), m_clips(library),
      m_fileIDs(library.files().fileIDs()), m_selection(library.selection())
{
    // Set directly, without a row step: no view can know the model while its constructor runs.
    m_showsNote = wantsNote();
    followClips();
    followFiles();
    connect(&library, &LibraryModel::selectionChanged, this, &LibraryListModel::selectionMoved);
    connect(&library.repository(), &ClipboardRepository::loadingChanged, this,
            &LibraryListModel::showNoteIfNeeded);
}

int LibraryListModel::fileRows() const
{
    // The 2 are the header and the divider: three open files take five rows, so the first clip
    // stands at row 5.
    return m_fileIDs.empty() ? 0 : static_cast<int>(m_fileIDs.size()) + 2;
}

int LibraryListModel::clipOffset() const
{
    return fileRows();
}

int LibraryListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return fileRows() + m_clips.rowCount() + (m_showsNote ? 1 : 0);
}

// With two files, row 0 is the header, 1 and 2 the files, 3 the divider and 4 the first clip.
// Whatever lies past the clips counts as the note, even when none shows, so the row must be in
// range before this is asked.
LibraryListModel::RowKind LibraryListModel::kind(int row) const
{
    const int files = static_cast<int>(m_fileIDs.size());
    if (files > 0) {
        if (row == 0)
            return RowKind::filesHeader;
        if (row <= files)
            return RowKind::file;
        if (row == files + 1)
            return RowKind::filesDivider;
    }
    return row - clipOffset() < m_clips.rowCount() ? RowKind::clip : RowKind::noClipsNote;
}

const TextFile *LibraryListModel::file(int row) const
{
    if (row < 1 || row > static_cast<int>(m_fileIDs.size()))
        return nullptr;
    // The file is found by id, not by row number, because the rows are a copy of the store's
    // order. The pointer leads into the store's list and must not be kept across a change to it.
    const auto &id = m_fileIDs[static_cast<std::size_t>(row - 1)];
    const auto &files = m_library.files().files();
    const auto it =
        std::find_if(files.begin(), files.end(), [&](const TextFile &f) { return f.id == id; });
    return it == files.end() ? nullptr : &*it;
}

std::optional<LibrarySelection> LibraryListModel::item(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    switch (kind(row)) {
    case RowKind::file:
        return LibrarySelection::file(m_fileIDs[static_cast<std::size_t>(row - 1)]);
    case RowKind::clip:
        return LibrarySelection::clip(m_clips.ids()[static_cast<std::size_t>(row - clipOffset())]);
    default:
        return std::nullopt;
    }
}

std::optional<int> LibraryListModel::row(const LibrarySelection &item) const
{
    if (item.isFile()) {
        const auto it = std::find(m_fileIDs.begin(), m_fileIDs.end(), item.id);
        if (it == m_fileIDs.end())
            return std::nullopt;
        return static_cast<int>(it - m_fileIDs.begin()) + 1;
    }
    const auto at = m_clips.row(item.id);
    if (!at)
        return std::nullopt;
    return *at + clipOffset();
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = index.row();
    const auto rowKind = kind(at);
    if (role == KindRole)
        return static_cast<int>(rowKind);
    if (role == SelectedRole) {
        const auto shown = item(at);
        // Without the first test, a header or divider would count as selected while nothing is:
        // both sides would be empty.
        return shown && shown == m_library.selection();
    }
    if (rowKind == RowKind::clip) {
        const int clipRow = at - clipOffset();
        if (role == HasPreviewRole)
            return m_clips.hasPreview(clipRow);
        if (role == Qt::AccessibleTextRole) {
            const auto *clip = m_clips.summary(clipRow);
            return clip ? toQString(ClipCardContent::accessibleLabelOf(ClipListText::title(*clip),
                                                                       clip->item.detectedFormat))
                        : QVariant();
        }
        return m_clips.data(m_clips.index(clipRow), role);
    }
    if (rowKind == RowKind::file) {
        const auto *shown = file(at);
        if (!shown)
            return {};
        if (role == Qt::DisplayRole)
            return toQString(shown->displayName);
        if (role == Qt::AccessibleTextRole)
            return toQString(FileRowContent::accessibleLabelOf(*shown));
    }
    return {};
}

// The inner model's about-to and done signals open and close the same step here, so a view hears
// of the change before and after it happens. The offset is read at each signal because opening and
// closing files shifts it.
void LibraryListModel::followClips()
{
    connect(&m_clips, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                beginInsertRows({}, first + clipOffset(), last + clipOffset());
            });
    connect(&m_clips, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        // Only after the step has ended, since one row step may not begin inside another.
        showNoteIfNeeded();
    });
    connect(&m_clips, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                beginRemoveRows({}, first + clipOffset(), last + clipOffset());
            });
    connect(&m_clips, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        showNoteIfNeeded();
    });
    connect(&m_clips, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                beginMoveRows({}, first + clipOffset(), last + clipOffset(), {}, to + clipOffset());
            });
    connect(&m_clips, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(&m_clips, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { beginResetModel(); });
    connect(&m_clips, &QAbstractItemModel::modelReset, this, [this] {
        // Settled inside the reset, so that the view reads the note together with the new rows and
        // needs no step for it.
        m_showsNote = wantsNote();
        endResetModel();
    });
    connect(&m_clips, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                emit dataChanged(index(from.row() + clipOffset()), index(to.row() + clipOffset()));
            });
}

void LibraryListModel::followFiles()
{
    auto &files = m_library.files();
    connect(&files, &OpenFileStore::inserted, this, [this](const Uuid &id, qsizetype at) {
        const int row = static_cast<int>(at);
        if (m_fileIDs.empty()) {
            // The first file brings the header and the divider with it.
            beginInsertRows({}, 0, 2);
        } else {
            // Row 0 is the header, so the file at index 2 goes in at row 3.
            beginInsertRows({}, row + 1, row + 1);
        }
        m_fileIDs.insert(m_fileIDs.begin() + row, id);
        endInsertRows();
        showNoteIfNeeded();
    });
    connect(&files, &OpenFileStore::removed, this, [this](const Uuid &, qsizetype at) {
        const int row = static_cast<int>(at);
        if (m_fileIDs.size() == 1) {
            // The note goes first: it stands only under open files.
            if (m_showsNote) {
                const int note = rowCount() - 1;
                beginRemoveRows({}, note, note);
                m_showsNote = false;
                endRemoveRows();
            }
            // Header, file and divider leave together, and the clip rows move up from offset 3 to
            // 0.
            beginRemoveRows({}, 0, 2);
        } else {
            beginRemoveRows({}, row + 1, row + 1);
        }
        m_fileIDs.erase(m_fileIDs.begin() + row);
        endRemoveRows();
    });
    connect(&files, &OpenFileStore::moved, this,
            [this](const Uuid &id, qsizetype from, qsizetype to) {
                const int source = static_cast<int>(from) + 1;
                const int target = static_cast<int>(to) + 1;
                // Qt counts the target row before the source is taken out, so a move down needs
                // one more: from index 0 to 2 the source is row 1 and the target 4. The ids below
                // are erased first, so there `to` serves unchanged.
                beginMoveRows({}, source, source, {}, target > source ? target + 1 : target);
                m_fileIDs.erase(m_fileIDs.begin() + from);
                m_fileIDs.insert(m_fileIDs.begin() + to, id);
                endMoveRows();
            });
    connect(&files, &OpenFileStore::changed, this,
            [this](const Uuid &, qsizetype at) { changed(static_cast<int>(at) + 1); });
}

// Under open files when no clip is listed, once the library is read in.
bool LibraryListModel::wantsNote() const
{
    return !m_fileIDs.empty() && m_clips.rowCount() == 0 && !m_library.repository().isLoading();
}

void LibraryListModel::showNoteIfNeeded()
{
    const bool wanted = wantsNote();
    if (wanted == m_showsNote)
        return;
    // The clip rows are already counted anew, so this is where the note stands or will stand,
    // after the last of them.
    const int note = fileRows() + m_clips.rowCount();
    if (wanted) {
        beginInsertRows({}, note, note);
        m_showsNote = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, note, note);
        m_showsNote = false;
        endRemoveRows();
    }
}

void LibraryListModel::changed(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row), index(row));
}

void LibraryListModel::selectionMoved()
{
    const auto now = m_library.selection();
    if (now == m_selection)
        return;
    // Both the row left and the row reached are redrawn. The old one may have no row any more,
    // when its clip or file is gone or filtered out, and is then passed over.
    const auto before = std::exchange(m_selection, now);
    for (const auto &shown : {before, now}) {
        if (shown)
            if (const auto at = row(*shown))
                changed(*at);
    }
}

} // namespace morvane
