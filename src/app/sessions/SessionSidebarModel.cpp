/*
 * Flattens the active and recent sessions into one list of rows and keeps a view in step with
 * them. A change of states, filter or selection rebuilds the whole target list, which is then
 * compared by key with the rows held and applied as single removals, insertions, moves and content
 * changes. Clicks and arrow keys do not touch the rows: they ask the sessions model to select, and
 * the highlight follows when its change signal leads to the next rebuild. The sessions model is
 * held by reference and must outlive this one.
 */
#include "app/sessions/SessionSidebarModel.hpp"

#include <algorithm>
#include <cmath>

#include <QSet>

#include "core/text/RelativeTime.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

// Identity of a row across rebuilds, separate from its content. The prefixes keep a heading from
// matching a session whose id equals its title; apply() counts on each key occurring once in a
// list.
QString SessionSidebarModel::Row::key() const
{
    if (kind == RowKind::heading) {
        return QStringLiteral("heading:") + title;
    }
    return QStringLiteral("session:") + QString::fromStdString(id ? id->rawValue : std::string());
}

SessionSidebarModel::SessionSidebarModel(ClaudeSessionsModel &sessions, Now now, QObject *parent)
    : QAbstractListModel(parent), m_sessions(sessions),
      m_now(now ? std::move(now) : Now([] { return Clock::now(); })), m_rows(buildRows())
{
    const auto refresh = [this] { apply(buildRows()); };
    connect(&m_sessions, &ClaudeSessionsModel::statesChanged, this, refresh);
    connect(&m_sessions, &ClaudeSessionsModel::filterTextChanged, this, refresh);
    connect(&m_sessions, &ClaudeSessionsModel::selectedSessionIDChanged, this, refresh);
}

QString SessionSidebarModel::filterHint()
{
    return shortcutLabel(u"\u2318F");
}

std::optional<double> SessionSidebarModel::contextFraction(const ClaudeSessionState &state)
{
    // No sample gives an absent value and not 0, so the view can tell "unknown" from "empty".
    if (state.contextSamples.empty()) {
        return std::nullopt;
    }
    return state.contextSamples.back().fillFraction();
}

QString SessionSidebarModel::timeText(Date lastActivityAt) const
{
    // Worked out from the clock on each read and not stored in the row, so passing time alone
    // never makes two rows unequal in apply().
    return QString::fromStdString(RelativeTime::string(lastActivityAt, m_now()));
}

std::vector<SessionSidebarModel::Row> SessionSidebarModel::buildRows() const
{
    const auto selected = m_sessions.selected();
    std::vector<Row> rows;
    const auto section = [&](const QString &title, const std::vector<ClaudeSessionState> &states) {
        // A list without sessions gets no heading either, so with both lists empty the model has
        // no rows.
        if (states.empty()) {
            return;
        }
        Row heading;
        heading.kind = RowKind::heading;
        heading.title = title;
        rows.push_back(std::move(heading));
        for (const auto &state : states) {
            const auto &session = state.session;
            Row row;
            row.title = QString::fromStdString(session.projectName());
            row.id = session.id;
            if (session.gitBranch) {
                row.branch = QString::fromStdString(*session.gitBranch);
            }
            row.lastActivityAt = session.lastActivityAt;
            row.status = session.status;
            row.contextFraction = contextFraction(state);
            // A selected session that the filter hides marks no row, which step() treats as having
            // no selection.
            row.isSelected = selected && selected->session.id == session.id;
            rows.push_back(std::move(row));
        }
    };
    section(QStringLiteral("Active"), m_sessions.activeStates());
    section(QStringLiteral("Recent"), m_sessions.recentStates());
    return rows;
}

void SessionSidebarModel::apply(std::vector<Row> next)
{
    // Rows that leave, then rows that arrive or move into place, then rows whose content
    // changed: each step is told to the view as it happens.
    QSet<QString> staying;
    staying.reserve(static_cast<qsizetype>(next.size()));
    for (const Row &row : next) {
        staying.insert(row.key());
    }
    // Runs from the back so that an erase does not shift the indices still to visit. Each change
    // sits between its begin and end call, as Qt requires for views and persistent indexes to stay
    // valid.
    for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i) {
        if (!staying.contains(m_rows[static_cast<std::size_t>(i)].key())) {
            beginRemoveRows({}, i, i);
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    // At the start of each turn the rows before i already match next, so searches begin at i and
    // an insertion at i is never past the end. Example: from H, A, B to H, B, A, turn 1 finds B at
    // 2 and moves it to 1, and turn 2 finds A in place.
    for (std::size_t i = 0; i < next.size(); ++i) {
        const QString key = next[i].key();
        const auto row = static_cast<int>(i);
        if (i < m_rows.size() && m_rows[i].key() == key) {
            if (!(m_rows[i] == next[i])) {
                m_rows[i] = next[i];
                // Named without roles, which tells the view that all of them may have changed.
                emit dataChanged(index(row), index(row));
            }
            continue;
        }
        const auto found =
            std::find_if(m_rows.begin() + static_cast<std::ptrdiff_t>(i), m_rows.end(),
                         [&](const Row &candidate) { return candidate.key() == key; });
        if (found == m_rows.end()) {
            beginInsertRows({}, row, row);
            m_rows.insert(m_rows.begin() + row, next[i]);
            endInsertRows();
            continue;
        }
        const auto from = static_cast<int>(found - m_rows.begin());
        // The source is always below the target, since row i itself did not match. So the target
        // is simply the final row, without the extra one that Qt expects when moving down.
        beginMoveRows({}, from, from, {}, row);
        // Puts the found row at the target and shifts those between down by one, the same order
        // the view was just told.
        std::rotate(m_rows.begin() + row, found, found + 1);
        endMoveRows();
        if (!(m_rows[i] == next[i])) {
            m_rows[i] = next[i];
            // A moved row may have changed content too, and a move does not make the view read it
            // again.
            emit dataChanged(index(row), index(row));
        }
    }
}

int SessionSidebarModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SessionSidebarModel::rowOf(const ClaudeSessionID &id) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Headings hold no id, and an empty optional never equals an id, so they cannot match.
        if (m_rows[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SessionSidebarModel::activate(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const Row &target = m_rows[static_cast<std::size_t>(row)];
    if (target.kind == RowKind::session && target.id) {
        m_sessions.select(*target.id);
    }
}

int SessionSidebarModel::step(int delta)
{
    // Row numbers of the sessions alone; current is a position in this list and not a row. With
    // headings at rows 0 and 2 the list is 1, 3, 4: from row 1, a delta of 1 leads to row 3 and a
    // delta of 5 stops at row 4.
    std::vector<int> sessions;
    int current = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].kind == RowKind::session && m_rows[i].id) {
            if (m_rows[i].isSelected) {
                current = static_cast<int>(sessions.size());
            }
            sessions.push_back(static_cast<int>(i));
        }
    }
    if (sessions.empty() || delta == 0) {
        return -1;
    }
    const int last = static_cast<int>(sessions.size()) - 1;
    // At an end the clamp yields the current session again, so its row is returned and not -1.
    const int target = current < 0 ? (delta > 0 ? 0 : last) : std::clamp(current + delta, 0, last);
    const int row = sessions[static_cast<std::size_t>(target)];
    activate(row);
    return row;
}

Qt::ItemFlags SessionSidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Headings stay enabled but cannot be selected.
    return rowAt(index.row()).kind == RowKind::session ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                       : Qt::ItemIsEnabled;
}

QVariant SessionSidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row &row = rowAt(index.row());
    const bool isSession = row.kind == RowKind::session;
    switch (role) {
    case Qt::DisplayRole:
        // Only the drawn heading is in capitals; the accessible text keeps its own case.
        return isSession ? row.title : row.title.toUpper();
    case Qt::AccessibleTextRole: {
        if (!isSession) {
            return row.title;
        }
        QStringList parts{row.title};
        if (row.branch) {
            parts << *row.branch;
        }
        parts << timeText(row.lastActivityAt);
        if (row.status.is(ClaudeSessionStatus::Case::waiting)) {
            parts << waitingText();
        }
        if (row.contextFraction) {
            // Rounds to a whole percent, halves away from zero: 0.125 is read as 13.
            parts << QStringLiteral("Context %1 percent used")
                         .arg(std::llround(*row.contextFraction * 100));
        }
        return parts.join(QStringLiteral(", "));
    }
    case KindRole:
        return static_cast<int>(row.kind);
    case SessionIDRole:
        // Reads the id unchecked, relying on buildRows() giving one to each session row.
        return isSession ? QVariant(QString::fromStdString(row.id->rawValue)) : QVariant();
    case BranchRole:
        return row.branch ? QVariant(*row.branch) : QVariant();
    case TimeRole:
        return isSession ? QVariant(timeText(row.lastActivityAt)) : QVariant();
    case WaitingRole:
        return isSession && row.status.is(ClaudeSessionStatus::Case::waiting);
    case ContextFractionRole:
        return row.contextFraction ? QVariant(*row.contextFraction) : QVariant();
    case SelectedRole:
        return row.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionSidebarModel::roleNames() const
{
    // Adds to the base names, so "display" and the other standard roles stay available.
    auto names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(SessionIDRole, "sessionID");
    names.insert(BranchRole, "branch");
    names.insert(TimeRole, "time");
    names.insert(WaitingRole, "waiting");
    names.insert(ContextFractionRole, "contextFraction");
    names.insert(SelectedRole, "selected");
    return names;
}

} // namespace morvane
