#include "app/library/ClipListModel.hpp"

#include <algorithm>
#include <unordered_map>

#include <QDateTime>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "core/clipboard/ClipListText.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

ClipListModel::ClipListModel(LibraryModel &library, QObject *parent)
    : QAbstractListModel(parent), m_library(library), m_repository(library.repository()),
      m_ids(library.clipIDs())
{
    connect(&m_repository, &ClipboardRepository::clipInserted, this, &ClipListModel::onInserted);
    connect(&m_repository, &ClipboardRepository::clipMoved, this, &ClipListModel::onMoved);
    connect(&m_repository, &ClipboardRepository::clipRemoved, this, &ClipListModel::onRemoved);
    connect(&m_repository, &ClipboardRepository::clipChanged, this, &ClipListModel::onChanged);
    connect(&m_repository, &ClipboardRepository::summariesReset, this, &ClipListModel::onReset);
    connect(&m_repository, &ClipboardRepository::collectionsChanged, this, [this] {
        m_positionsStale = true;
        refresh();
    });
    // While a filter applies, the rows follow the results once the list and the index both
    // hold a change: the repository updates the index after it tells the row.
    for (const auto signal :
         {&ClipboardRepository::summariesChanged, &ClipboardRepository::indexChanged}) {
        connect(&m_repository, signal, this, [this] {
            m_positionsStale = true;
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
    if (m_positionsStale) {
        m_positions.clear();
        m_positions.reserve(summaries.size());
        for (std::size_t i = 0; i < summaries.size(); ++i)
            m_positions.emplace(summaries[i].item.id, i);
        m_positionsStale = false;
    }
    const auto it = m_positions.find(m_ids[static_cast<std::size_t>(row)]);
    return it == m_positions.end() ? nullptr : &summaries[it->second];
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

void ClipListModel::onInserted(const Uuid &id, int row)
{
    m_positionsStale = true;
    if (isFiltered())
        return;
    beginInsertRows({}, row, row);
    m_ids.insert(m_ids.begin() + row, id);
    endInsertRows();
}

void ClipListModel::onMoved(const Uuid &id, int from, int to)
{
    m_positionsStale = true;
    if (isFiltered() || from == to)
        return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_ids.erase(m_ids.begin() + from);
    m_ids.insert(m_ids.begin() + to, id);
    endMoveRows();
}

void ClipListModel::onRemoved(const Uuid &, int row)
{
    m_positionsStale = true;
    if (isFiltered())
        return;
    beginRemoveRows({}, row, row);
    m_ids.erase(m_ids.begin() + row);
    endRemoveRows();
}

void ClipListModel::onChanged(const Uuid &id, int)
{
    m_positionsStale = true;
    if (const auto at = row(id)) {
        const auto cell = index(*at);
        emit dataChanged(cell, cell);
    }
}

void ClipListModel::onReset()
{
    m_positionsStale = true;
    beginResetModel();
    m_ids = m_library.clipIDs();
    endResetModel();
}

void ClipListModel::refresh()
{
    auto target = m_library.clipIDs();
    if (target == m_ids)
        return;

    // Where each clip of the new list stands, and which of them the rows already hold.
    std::unordered_map<Uuid, std::size_t> where;
    where.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i)
        where.emplace(target[i], i);
    std::vector<bool> held(target.size(), false);
    std::size_t descents = 0;
    std::optional<std::size_t> previous;
    for (const auto &id : m_ids) {
        const auto it = where.find(id);
        if (it == where.end())
            continue;
        held[it->second] = true;
        descents += previous && it->second < *previous ? 1 : 0;
        previous = it->second;
    }
    // A new order altogether (a search ranks the list anew) is cheaper to show as a new list.
    if (descents > movesBeforeReset) {
        beginResetModel();
        m_ids = std::move(target);
        endResetModel();
        return;
    }

    // Rows that leave, in runs from the end so that earlier row numbers stay right.
    for (auto end = m_ids.size(); end > 0;) {
        if (where.contains(m_ids[end - 1])) {
            --end;
            continue;
        }
        auto begin = end - 1;
        while (begin > 0 && !where.contains(m_ids[begin - 1]))
            --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(begin),
                    m_ids.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = begin;
    }

    // Then rows that arrive, in runs, and the few that move.
    std::size_t moves = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (i < m_ids.size() && m_ids[i] == target[i])
            continue;
        if (!held[i]) {
            auto end = i + 1;
            while (end < target.size() && !held[end])
                ++end;
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
            m_ids.insert(m_ids.begin() + static_cast<std::ptrdiff_t>(i),
                         target.begin() + static_cast<std::ptrdiff_t>(i),
                         target.begin() + static_cast<std::ptrdiff_t>(end));
            endInsertRows();
            i = end - 1;
            continue;
        }
        if (++moves > movesBeforeReset) {
            beginResetModel();
            m_ids = std::move(target);
            endResetModel();
            return;
        }
        const auto from = static_cast<std::size_t>(
            std::find(m_ids.begin() + static_cast<std::ptrdiff_t>(i), m_ids.end(), target[i]) -
            m_ids.begin());
        beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(i));
        m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(from));
        m_ids.insert(m_ids.begin() + static_cast<std::ptrdiff_t>(i), target[i]);
        endMoveRows();
    }
}

} // namespace morvane
