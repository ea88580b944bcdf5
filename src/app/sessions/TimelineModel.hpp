#pragma once

// A session's event groups as a list, newest first: one row per group with the texts and
// look its delegate draws. A new state of the session inserts, removes and changes rows by
// group, so a view keeps its place.

#include <optional>
#include <vector>

#include "app/sessions/TimelinePresenter.hpp"
#include "app/shared/KeyedListModel.hpp"
#include "core/claude/domain/ClaudeEventList.hpp"

namespace morvane {

class TimelineModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role {
        SymbolRole = Qt::UserRole + 1,
        DurationRole, // empty without a known duration
        AgeRole,
    };

    explicit TimelineModel(QObject *parent = nullptr);

    // Shows at most `limit` groups, the newest ones, when given.
    void setState(const ClaudeSessionState &state, Date now,
                  std::optional<std::size_t> limit = std::nullopt);
    const EventGroupRowLook &look(int row) const { return m_rows.at(std::size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    // The rows again for a state whose events run on from `m_grouped`'s: the newest row's
    // group is formed again with the new events, the older rows only take a new age.
    std::vector<EventGroupRowLook> rowsFollowing(const ClaudeSessionState &state, Date now) const;

    std::vector<EventGroupRowLook> m_rows;
    // The events every row was made from, while the rows are all of them; empty otherwise.
    ClaudeEventList m_grouped;
};

} // namespace morvane
