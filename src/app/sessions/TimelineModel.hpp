#pragma once

// A session's event groups as a list, newest first: one row per group with the texts and
// look its delegate draws. A new state of the session inserts, removes and changes rows by
// group, so a view keeps its place.

#include <optional>
#include <vector>

#include "app/sessions/TimelinePresenter.hpp"
#include "app/shared/KeyedListModel.hpp"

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
    std::vector<EventGroupRowLook> m_rows;
};

} // namespace morvane
