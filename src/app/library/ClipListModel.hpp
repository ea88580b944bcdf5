#pragma once

// The clip list of the library panel as a list model: the library model's results (the
// chosen collection, narrowed and ranked by the search), kept current row by row from the
// repository's changes, so that a view keeps its selection and scroll position. A sensitive
// clip's title and preview are masked here; its text shows only in the reading pane.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractListModel>

#include "core/shared/Uuid.hpp"

namespace morvane {

class ClipboardRepository;
class LibraryModel;
struct ClipSummary;

class ClipListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the clip's id as text
        TitleRole,                 // masked for a sensitive clip
        PreviewRole,               // masked for a sensitive clip
        FormatRole,                // the ContentFormat as an int
        SourceNameRole,
        SourceBundleRole,
        CreatedAtRole, // QDateTime
        FavoriteRole,
        SensitiveRole,
    };

    // More moves than this between two lists are shown as a new list.
    static constexpr std::size_t movesBeforeReset = 48;
    // More runs of rows leaving or arriving than this are shown as a new list as well.
    static constexpr std::size_t runsBeforeReset = 64;

    ClipListModel(LibraryModel &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Uuid> &ids() const { return m_ids; }
    std::optional<int> row(const Uuid &id) const;
    // The clip at the row; the pointer stands until the repository next changes.
    const ClipSummary *summary(int row) const;
    // Whether the row's card shows a preview line (always, masked, for a sensitive clip).
    bool hasPreview(int row) const;

private:
    static constexpr std::size_t gone = static_cast<std::size_t>(-1);

    bool isFiltered() const;
    // Brings the rows to the library model's current results with row-level steps.
    void refresh();
    void onInserted(const Uuid &id, int row);
    void onMoved(const Uuid &id, int from, int to);
    void onRemoved(const Uuid &id, int row);
    void onChanged(const Uuid &id, int row);
    void onReset();
    // The rows of `results` (the library model's, whose ids are `ids`), with where each
    // stands in the repository.
    void adopt(const std::vector<const ClipSummary *> &results, const std::vector<Uuid> &ids);
    // Finds again where each row's clip stands in the repository, after it changed.
    void placeRows() const;
    void forgetPlaces() const;

    LibraryModel &m_library;
    ClipboardRepository &m_repository;
    std::vector<Uuid> m_ids;
    // Beside each row, where its clip stands in the repository's summaries (`gone` for a clip
    // no longer there): a row's data and a new list's steps need no look-up by id. Found
    // again on the first read after the repository changes.
    mutable std::vector<std::size_t> m_places;
    mutable bool m_placesStale = false;
    // Whether each of the repository's clips shows a preview, by where it stands; emptied
    // whenever the repository changes.
    enum class Preview : std::uint8_t { unknown, none, shown };
    mutable std::vector<Preview> m_previews;
    // Kept from one new list to the next, so that a keystroke over a large library does not
    // fault in fresh pages for them: the new list's ids and places, and where each clip of
    // the library stands in the new list.
    std::vector<const ClipSummary *> m_targetClips;
    std::vector<Uuid> m_targetIds;
    std::vector<std::size_t> m_targetPlaces;
    std::vector<std::size_t> m_where;
};

} // namespace morvane
