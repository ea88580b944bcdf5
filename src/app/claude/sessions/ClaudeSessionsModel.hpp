#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"

namespace morvane {

// What the sessions workspace shows: every session's reduced state, latest activity
// first, the latest summary written for each session, which one is selected, the open detail tab
// and the sidebar's search text. The coordinator publishes into it; the views change only the
// selection, tab and search.
class ClaudeSessionsModel : public QObject {
    Q_OBJECT

public:
    enum class Tab { overview, context, tasks, timeline, instructions, files };
    static const std::vector<Tab> &allTabs();
    static std::string rawValue(Tab tab);
    static std::optional<Tab> tab(std::string_view rawValue);

    explicit ClaudeSessionsModel(QObject *parent = nullptr);

    const std::vector<ClaudeSessionState> &states() const { return m_states; }
    const std::unordered_map<ClaudeSessionID, ClaudeSummary> &summaries() const
    {
        return m_summaries;
    }
    const std::optional<ClaudeSessionID> &selectedSessionID() const { return m_selectedSessionID; }
    Tab tab() const { return m_tab; }
    const std::string &filterText() const { return m_filterText; }

    void setStates(std::vector<ClaudeSessionState> states);
    void setSelectedSessionID(std::optional<ClaudeSessionID> id);
    void setTab(Tab tab);
    void setFilterText(std::string text);

    // Sorts by last activity, latest first, keeping the given order on equal times, and
    // selects the first session when nothing is selected yet.
    void replace(std::vector<ClaudeSessionState> states);
    void select(const ClaudeSessionID &id) { setSelectedSessionID(id); }

    // Keeps the summary as its session's latest, replacing an earlier one.
    void present(const ClaudeSummary &summary);
    std::optional<ClaudeSummary> summary(const ClaudeSessionID &id) const;

    // The selected session's state, else the first state.
    std::optional<ClaudeSessionState> selected() const;
    // The states whose project name or branch contains the trimmed search text, any case.
    std::vector<ClaudeSessionState> matching() const;
    // Of `matching`: active or waiting sessions, and all the others.
    std::vector<ClaudeSessionState> activeStates() const;
    std::vector<ClaudeSessionState> recentStates() const;

signals:
    void statesChanged();
    void summariesChanged();
    void selectedSessionIDChanged();
    void tabChanged();
    void filterTextChanged();

private:
    std::vector<ClaudeSessionState> m_states;
    std::unordered_map<ClaudeSessionID, ClaudeSummary> m_summaries;
    std::optional<ClaudeSessionID> m_selectedSessionID;
    Tab m_tab = Tab::overview;
    std::string m_filterText;
};

} // namespace morvane
