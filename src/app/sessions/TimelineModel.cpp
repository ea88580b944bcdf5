/*
 * Keeps a session's timeline rows and serves them to a view through Qt's list model interface.
 * setState() either forms every row again or, when events were only added, just the newest ones,
 * then hands the result to replaceRows() with the group id as key.
 */
#include "app/sessions/TimelineModel.hpp"

#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/reduce/EventGroupingRule.hpp"

namespace morvane {

TimelineModel::TimelineModel(QObject *parent) : KeyedListModel(parent) {}

void TimelineModel::setState(const ClaudeSessionState &state, Date now,
                             std::optional<std::size_t> limit)
{
    // A live session grows by a few events at a time: its older rows stay as they are.
    const bool follows = !limit && !m_rows.empty() && state.events.extends(m_grouped);
    auto rows = follows ? rowsFollowing(state, now) : TimelineRule::rows(state, now, limit);
    // Must come after the rows are made: rowsFollowing() still needs the previous events to find
    // where the newest group began.
    m_grouped = limit ? ClaudeEventList() : state.events;
    replaceRows(m_rows, std::move(rows), [](const EventGroupRowLook &row) { return row.id; });
}

std::vector<EventGroupRowLook> TimelineModel::rowsFollowing(const ClaudeSessionState &state,
                                                            Date now) const
{
    // Example: of 10 old events the last group began at index 8, and there are now 12. Events 8 to
    // 11 are grouped again; if they form 2 groups and there were 5 rows, the result has 2 + 5 - 1
    // = 6.
    const auto from = EventGroupingRule::lastGroupsFrom(m_grouped, 1);
    const auto newest = EventGroupingRule::group(
        {state.events.begin() + static_cast<std::ptrdiff_t>(from), state.events.end()});
    std::vector<EventGroupRowLook> rows;
    rows.reserve(newest.size() + m_rows.size() - 1);
    for (auto group = newest.rbegin(); group != newest.rend(); ++group) {
        rows.push_back(TimelineRule::row(*group, now));
    }
    // Starts at 1 because row 0's group was formed again above and would otherwise appear twice.
    for (std::size_t i = 1; i < m_rows.size(); ++i) {
        auto &row = rows.emplace_back(m_rows[i]);
        row.age = TimelineRule::age(row.occurredAt, now);
    }
    return rows;
}

int TimelineModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent reports zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
    // Rejects stale or foreign indexes before m_rows is read without a bounds check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case Qt::AccessibleTextRole: {
        QStringList parts{row.label};
        if (row.duration) {
            // Added only when known, so the spoken text has no empty part between commas.
            parts << *row.duration;
        }
        parts << row.age;
        return parts.join(QStringLiteral(", "));
    }
    case SymbolRole:
        return row.symbol;
    case DurationRole:
        return row.duration.value_or(QString());
    case AgeRole:
        return row.age;
    default:
        return {};
    }
}

} // namespace morvane
