#pragma once

// The files of a session as one list for the files tab: for each folder, newest first, a
// heading row with its file count and then a row per file in rank order, with the look
// its delegate draws. A new state of the session inserts, removes and changes rows by
// folder and path, so a view keeps its place.

#include <vector>

#include "app/sessions/SessionPaneTexts.hpp"
#include "app/shared/KeyedListModel.hpp"

namespace morvane {

class FileActivityModel : public KeyedListModel {
    Q_OBJECT
public:
    struct Row {
        bool isFolder = false;
        // The folder's heading (upper case) or the file's name.
        QString text;
        // The folder's "3 files"; empty for a file.
        QString count;
        // A file's glyph, tint, badge and full path; empty for a folder.
        QString symbol;
        PaletteRole tint = &MorvanePalette::textTertiary;
        QString badge;
        QString path;
        QString age;
        QString accessibleName;

        bool operator==(const Row &) const = default;
    };

    enum Role {
        FolderRole = Qt::UserRole + 1, // true on a folder's heading
        CountRole,
        SymbolRole,
        BadgeRole,
        AgeRole,
    };

    explicit FileActivityModel(QObject *parent = nullptr);

    void setState(const ClaudeSessionState &state, Date now);
    const FileActivityTally::Tally &tally() const { return m_tally; }
    const Row &row(int index) const { return m_rows.at(std::size_t(index)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static std::vector<Row> rows(const FileActivityTally::Tally &tally, Date now);

private:
    FileActivityTally::Tally m_tally;
    std::vector<Row> m_rows;
};

} // namespace morvane
