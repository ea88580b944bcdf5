/*
 * Flattens the tally of a session's touched files into rows and serves them to Qt views. Control
 * enters through setState, which stores a new tally, lays it out with the static rows function and
 * hands the result to the base class to merge into the current rows by key. The data function then
 * only reads those stored rows, so texts such as the age stay as they were computed until the next
 * setState.
 */
#include "app/sessions/FileActivityModel.hpp"

#include "core/text/RelativeTime.hpp"

namespace morvane {

FileActivityModel::FileActivityModel(QObject *parent) : KeyedListModel(parent) {}

std::vector<FileActivityModel::Row> FileActivityModel::rows(const FileActivityTally::Tally &tally,
                                                            Date now)
{
    std::vector<Row> out;
    // One slot for each file and one for each heading.
    out.reserve(tally.files.size() + tally.groups.size());
    for (const auto &group : tally.groups) {
        Row heading;
        heading.isFolder = true;
        heading.text = PaneHeaderRule::title(QString::fromStdString(group.directory));
        heading.count = FilesRule::groupCount(group.files.size());
        // Keeps the directory in its original case, since the upper-case heading text can no
        // longer tell "Src" from "src". The row key and the accessible name are built from this
        // path.
        heading.path = QString::fromStdString(group.directory);
        heading.accessibleName = heading.path + QStringLiteral(", ") + heading.count;
        out.push_back(std::move(heading));
        for (const auto &activity : group.files) {
            const auto look = FilesRule::row(activity);
            Row file;
            file.text = look.name;
            file.symbol = look.symbol;
            file.tint = look.tint;
            file.badge = look.badge;
            file.path = QString::fromStdString(activity.path);
            // Fixed relative to the given time. Row equality covers this text, so a file that was
            // not touched again can still compare as changed once its age reads differently.
            file.age = QString::fromStdString(RelativeTime::string(activity.lastTouchedAt, now));
            file.accessibleName = look.accessibleName;
            out.push_back(std::move(file));
        }
    }
    return out;
}

void FileActivityModel::setState(const ClaudeSessionState &state, Date now)
{
    m_tally = FilesRule::tally(state);
    // A folder and a file never share a key: a folder's ends in "/".
    replaceRows(m_rows, rows(m_tally, now), [](const Row &row) {
        // A folder "src" gets the key "src/", while a file with the path "src" keeps "src".
        return row.isFolder ? row.path + QLatin1Char('/') : row.path;
    });
}

int FileActivityModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning one of the rows, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FileActivityModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and those beyond the last row, which
    // keeps the unchecked vector access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::ToolTipRole:
        // A heading returns an empty variant, which gives it no tooltip although its row holds a
        // path.
        return row.isFolder ? QVariant() : QVariant(row.path);
    case Qt::AccessibleTextRole:
        return row.accessibleName;
    case FolderRole:
        return row.isFolder;
    case CountRole:
        return row.count;
    case SymbolRole:
        return row.symbol;
    case BadgeRole:
        return row.badge;
    case AgeRole:
        return row.age;
    default:
        return {};
    }
}

} // namespace morvane
