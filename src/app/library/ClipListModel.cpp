#include "app/library/ClipListModel.hpp"

#include <algorithm>

#include <QDateTime>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/ClipPlaces.hpp"
#include "app/library/LibraryModel.hpp"
#include "core/clipboard/ClipListText.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

ClipListModel::ClipListModel(LibraryModel &library, QObject *parent)
    : QAbstractListModel(parent), m_library(library), m_repository(library.repository())
{
    library.results(m_targetClips, &m_targetIds);
    adopt(m_targetClips, m_targetIds);
    connect(&m_repository, &ClipboardRepository::clipInserted, this, &ClipListModel::onInserted);
    connect(&m_repository, &ClipboardRepository::clipMoved, this, &ClipListModel::onMoved);
    connect(&m_repository, &ClipboardRepository::clipRemoved, this, &ClipListModel::onRemoved);
    connect(&m_repository, &ClipboardRepository::clipChanged, this, &ClipListModel::onChanged);
    connect(&m_repository, &ClipboardRepository::summariesReset, this, &ClipListModel::onReset);
    // The room a search's new list is compared in, written once before the first key.
    connect(&library, &LibraryModel::searchPrepared, this,
            [this] { m_where.assign(m_repository.summaries().size(), gone); });
    connect(&m_repository, &ClipboardRepository::collectionsChanged, this, [this] {
        forgetPlaces();
        refresh();
    });
    // While a filter applies, the rows follow the results once the list and the index both
    // hold a change: the repository updates the index after it tells the row.
    for (const auto signal :
         {&ClipboardRepository::summariesChanged, &ClipboardRepository::indexChanged}) {
        connect(&m_repository, signal, this, [this] {
            forgetPlaces();
            if (isFiltered())
                refresh();
        });
    }
    connect(&library, &LibraryModel::queryChanged, this, &ClipListModel::refresh);
    connect(&library, &LibraryModel::selectedCollectionIDChanged, this, &ClipListModel::refresh);
}

int ClipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

std::optional<int> ClipListModel::row(const Uuid &id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end())
        return std::nullopt;
    return static_cast<int>(it - m_ids.begin());
}

const ClipSummary *ClipListModel::summary(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const auto &summaries = m_repository.summaries();
    const auto at = static_cast<std::size_t>(row);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_placesStale || m_places.size() != m_ids.size())
            placeRows();
        const auto place = m_places[at];
        if (place == gone)
            return nullptr;
        if (place < summaries.size() && summaries[place].item.id == m_ids[at])
            return &summaries[place];
        // The repository changed without a word yet: look again.
        forgetPlaces();
    }
    return nullptr;
}

void ClipListModel::forgetPlaces() const
{
    m_placesStale = true;
    m_previews.clear();
}

bool ClipListModel::hasPreview(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    if (m_placesStale || m_places.size() != m_ids.size())
        placeRows();
    const auto place = m_places[static_cast<std::size_t>(row)];
    const auto count = m_repository.summaries().size();
    if (place >= count)
        return false;
    // Asked of every row at each layout of the list: known once per clip until the library
    // changes, whatever the search lists, so a layout need not read every clip.
    if (m_previews.size() != count)
        m_previews.assign(count, Preview::unknown);
    auto &known = m_previews[place];
    if (known == Preview::unknown) {
        const auto *clip = summary(row);
        known = clip && (clip->item.isSensitive || !clip->preview.empty()) ? Preview::shown
                                                                           : Preview::none;
    }
    return known == Preview::shown;
}

void ClipListModel::placeRows() const
{
    const auto &summaries = m_repository.summaries();
    m_places.resize(m_ids.size());
    // Rows in the repository's own order (the whole library, a collection: all but a ranked
    // search) are placed by one walk along both, without a table of every clip: after each
    // change of a large library the places are found again, at least once for the view's
    // layout and once for its paint.
    std::size_t next = 0;
    std::size_t row = 0;
    for (; row < m_ids.size(); ++row) {
        while (next < summaries.size() && !(summaries[next].item.id == m_ids[row]))
            ++next;
        if (next == summaries.size())
            break;
        m_places[row] = next++;
    }
    if (row == m_ids.size()) {
        m_placesStale = false;
        return;
    }
    const ClipPlaces places(summaries);
    for (row = 0; row < m_ids.size(); ++row)
        m_places[row] = places.find(m_ids[row]).value_or(gone);
    m_placesStale = false;
}

void ClipListModel::adopt(const std::vector<const ClipSummary *> &results,
                          const std::vector<Uuid> &ids)
{
    const auto *first = m_repository.summaries().data();
    // Copied into the rows' own buffers, which keep their room from list to list.
    m_ids.assign(ids.begin(), ids.end());
    m_places.resize(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        m_places[i] = static_cast<std::size_t>(results[i] - first);
    m_placesStale = false;
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto *clip = summary(index.row());
    if (!clip)
        return {};
    const auto &item = clip->item;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return toQString(ClipListText::title(*clip));
    case PreviewRole:
        return toQString(ClipListText::preview(*clip));
    case IdRole:
        return toQString(item.id.toString());
    case FormatRole:
        return static_cast<int>(item.detectedFormat);
    case SourceNameRole:
        return item.sourceApplicationName ? toQString(*item.sourceApplicationName) : QVariant();
    case SourceBundleRole:
        return item.sourceBundleIdentifier ? toQString(*item.sourceBundleIdentifier) : QVariant();
    case CreatedAtRole:
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(item.createdAt.time_since_epoch())
                .count(),
            Qt::UTC);
    case FavoriteRole:
        return item.isFavorite;
    case SensitiveRole:
        return item.isSensitive;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipListModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert({{IdRole, "id"},
                  {TitleRole, "title"},
                  {PreviewRole, "preview"},
                  {FormatRole, "format"},
                  {SourceNameRole, "sourceName"},
                  {SourceBundleRole, "sourceBundle"},
                  {CreatedAtRole, "createdAt"},
                  {FavoriteRole, "favorite"},
                  {SensitiveRole, "sensitive"}});
    return names;
}

bool ClipListModel::isFiltered() const
{
    return m_library.selectedCollection() || !text::trimmedBlanks(m_library.query()).empty();
}

// The repository's clips moved under the rows: where each stands is found again on the next
// read, and again once the rows themselves have changed.
void ClipListModel::onInserted(const Uuid &id, int row)
{
    forgetPlaces();
    if (isFiltered())
        return;
    beginInsertRows({}, row, row);
    m_ids.insert(m_ids.begin() + row, id);
    forgetPlaces();
    endInsertRows();
}

void ClipListModel::onMoved(const Uuid &id, int from, int to)
{
    forgetPlaces();
    if (isFiltered() || from == to)
        return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_ids.erase(m_ids.begin() + from);
    m_ids.insert(m_ids.begin() + to, id);
    forgetPlaces();
    endMoveRows();
}

void ClipListModel::onRemoved(const Uuid &, int row)
{
    forgetPlaces();
    if (isFiltered())
        return;
    beginRemoveRows({}, row, row);
    m_ids.erase(m_ids.begin() + row);
    forgetPlaces();
    endRemoveRows();
}

void ClipListModel::onChanged(const Uuid &id, int)
{
    forgetPlaces();
    if (const auto at = row(id)) {
        const auto cell = index(*at);
        emit dataChanged(cell, cell);
    }
}

void ClipListModel::onReset()
{
    forgetPlaces();
    beginResetModel();
    m_library.results(m_targetClips, &m_targetIds);
    adopt(m_targetClips, m_targetIds);
    endResetModel();
}

void ClipListModel::refresh()
{
    m_library.results(m_targetClips, &m_targetIds);
    const auto &results = m_targetClips;
    const auto &ids = m_targetIds;
    const auto &summaries = m_repository.summaries();
    if (m_placesStale || m_places.size() != m_ids.size())
        placeRows();
    // Clips are compared by where they stand in the repository: a look-up in an array.
    auto &targetPlaces = m_targetPlaces;
    targetPlaces.resize(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        targetPlaces[i] = static_cast<std::size_t>(results[i] - summaries.data());
    if (targetPlaces == m_places)
        return;

    // Where each clip of the new list stands in it, and which of them the rows already hold.
    constexpr std::size_t absent = gone;
    auto &where = m_where;
    where.assign(summaries.size(), absent);
    for (std::size_t i = 0; i < targetPlaces.size(); ++i)
        where[targetPlaces[i]] = i;
    const auto isListed = [&](std::size_t row) {
        const auto place = m_places[row];
        return place < where.size() && where[place] != absent;
    };
    std::vector<bool> held(targetPlaces.size(), false);
    std::size_t descents = 0;
    std::optional<std::size_t> previous;
    for (std::size_t row = 0; row < m_places.size(); ++row) {
        if (!isListed(row))
            continue;
        const auto at = where[m_places[row]];
        held[at] = true;
        descents += previous && at < *previous ? 1 : 0;
        previous = at;
    }
    // Runs of rows that leave and of rows that arrive, each one step for the view.
    std::size_t runs = 0;
    for (std::size_t row = 0; row < m_places.size(); ++row)
        runs += !isListed(row) && (row == 0 || isListed(row - 1)) ? 1 : 0;
    for (std::size_t i = 0; i < held.size(); ++i)
        runs += !held[i] && (i == 0 || held[i - 1]) ? 1 : 0;
    // A new order altogether (a search ranks the list anew), or a list cut into many pieces
    // (a collection that holds every other clip), is cheaper to show as a new list: each
    // step moves the rows after it.
    if (descents > movesBeforeReset || runs > runsBeforeReset) {
        beginResetModel();
        adopt(results, ids);
        endResetModel();
        return;
    }

    const auto erase = [this](std::size_t begin, std::size_t end) {
        const auto from = static_cast<std::ptrdiff_t>(begin);
        const auto to = static_cast<std::ptrdiff_t>(end);
        m_ids.erase(m_ids.begin() + from, m_ids.begin() + to);
        m_places.erase(m_places.begin() + from, m_places.begin() + to);
    };
    const auto insert = [this, &ids, &targetPlaces](std::size_t at, std::size_t begin,
                                                    std::size_t end) {
        m_ids.insert(m_ids.begin() + static_cast<std::ptrdiff_t>(at),
                     ids.begin() + static_cast<std::ptrdiff_t>(begin),
                     ids.begin() + static_cast<std::ptrdiff_t>(end));
        m_places.insert(m_places.begin() + static_cast<std::ptrdiff_t>(at),
                        targetPlaces.begin() + static_cast<std::ptrdiff_t>(begin),
                        targetPlaces.begin() + static_cast<std::ptrdiff_t>(end));
    };

    // Rows that leave, in runs from the end so that earlier row numbers stay right.
    for (auto end = m_ids.size(); end > 0;) {
        if (isListed(end - 1)) {
            --end;
            continue;
        }
        auto begin = end - 1;
        while (begin > 0 && !isListed(begin - 1))
            --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        erase(begin, end);
        endRemoveRows();
        end = begin;
    }

    // Then rows that arrive, in runs, and the few that move.
    std::size_t moves = 0;
    for (std::size_t i = 0; i < targetPlaces.size(); ++i) {
        if (i < m_places.size() && m_places[i] == targetPlaces[i])
            continue;
        if (!held[i]) {
            auto end = i + 1;
            while (end < targetPlaces.size() && !held[end])
                ++end;
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
            insert(i, i, end);
            endInsertRows();
            i = end - 1;
            continue;
        }
        if (++moves > movesBeforeReset) {
            beginResetModel();
            adopt(results, ids);
            endResetModel();
            return;
        }
        const auto from =
            static_cast<std::size_t>(std::find(m_places.begin() + static_cast<std::ptrdiff_t>(i),
                                               m_places.end(), targetPlaces[i]) -
                                     m_places.begin());
        beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(i));
        erase(from, from + 1);
        insert(i, i, i + 1);
        endMoveRows();
    }
}

} // namespace morvane
