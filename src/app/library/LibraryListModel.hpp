#pragma once

// The library panel's one list: while files are open, a header, one row per open file and a
// divider; then one row per listed clip (the clip list model's rows, passed on step by
// step); and, while files are open and no clip is listed, the note that says so. Every
// change arrives as row steps, so the view keeps its scroll position and hover.

#include <optional>
#include <vector>

#include <QAbstractListModel>

#include "app/library/ClipListModel.hpp"
#include "core/files/LibrarySelection.hpp"

namespace morvane {

class LibraryModel;
struct TextFile;

class LibraryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind {
        filesHeader,
        file,
        filesDivider,
        clip,
        noClipsNote,
    };

    enum Role {
        KindRole = ClipListModel::SensitiveRole + 1, // RowKind as an int
        SelectedRole,                                // the row's item is the library's selection
        HasPreviewRole,                              // a clip row's preview is not empty
    };

    explicit LibraryListModel(LibraryModel &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    ClipListModel &clips() { return m_clips; }
    const ClipListModel &clips() const { return m_clips; }
    RowKind kind(int row) const;
    // The open file of a file row.
    const TextFile *file(int row) const;
    // The item a clip or file row shows.
    std::optional<LibrarySelection> item(int row) const;
    std::optional<int> row(const LibrarySelection &item) const;
    // Where the clip rows start.
    int clipOffset() const;

private:
    int fileRows() const;
    void followClips();
    void followFiles();
    bool wantsNote() const;
    void showNoteIfNeeded();
    void selectionMoved();
    void changed(int row);

    LibraryModel &m_library;
    ClipListModel m_clips;
    std::vector<Uuid> m_fileIDs; // the open files as the rows show them
    bool m_showsNote = false;
    std::optional<LibrarySelection> m_selection;
};

} // namespace morvane
