#include "app/sessions/TimelineModel.hpp"

namespace morvane {

TimelineModel::TimelineModel(QObject *parent) : KeyedListModel(parent) {}

void TimelineModel::setState(const ClaudeSessionState &state, Date now,
                             std::optional<std::size_t> limit)
{
    replaceRows(m_rows, TimelineRule::rows(state, now, limit),
                [](const EventGroupRowLook &row) { return row.id; });
}

int TimelineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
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
