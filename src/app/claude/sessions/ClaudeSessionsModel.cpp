/*
 * Keeps the sessions, summaries, selection, tab and search text behind the sessions workspace, and
 * emits a change signal only when a value differs from the one held. New states come in through
 * replace, which sorts them, hands them to setStates and then fills an empty selection. Reading
 * goes the other way: matching narrows the states by the search text, and activeStates and
 * recentStates split that result by isLive.
 */
#include "app/claude/sessions/ClaudeSessionsModel.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text/Text.hpp"

namespace morvane {

namespace {

// The one table behind allTabs, rawValue and tab(rawValue). Its row order is the order allTabs
// returns, and a Tab without a row here would be absent there and have an empty raw value.
constexpr std::array tabNames{
    std::pair{ClaudeSessionsModel::Tab::overview, std::string_view("overview")},
    std::pair{ClaudeSessionsModel::Tab::context, std::string_view("context")},
    std::pair{ClaudeSessionsModel::Tab::tasks, std::string_view("tasks")},
    std::pair{ClaudeSessionsModel::Tab::timeline, std::string_view("timeline")},
    std::pair{ClaudeSessionsModel::Tab::instructions, std::string_view("instructions")},
    std::pair{ClaudeSessionsModel::Tab::files, std::string_view("files")},
};

bool isLive(const ClaudeSessionState &state)
{
    const auto &status = state.session.status;
    return status.is(ClaudeSessionStatus::Case::active) ||
           status.is(ClaudeSessionStatus::Case::waiting);
}

} // namespace

const std::vector<ClaudeSessionsModel::Tab> &ClaudeSessionsModel::allTabs()
{
    static const std::vector<Tab> tabs = [] {
        std::vector<Tab> all;
        for (const auto &entry : tabNames)
            all.push_back(entry.first);
        return all;
    }();
    return tabs;
}

std::string ClaudeSessionsModel::rawValue(Tab tab)
{
    for (const auto &[candidate, name] : tabNames) {
        if (candidate == tab) {
            return std::string(name);
        }
    }
    return {};
}

std::optional<ClaudeSessionsModel::Tab> ClaudeSessionsModel::tab(std::string_view rawValue)
{
    for (const auto &[candidate, name] : tabNames) {
        // Exact comparison: "files" gives Tab::files, while "Files" gives nothing.
        if (name == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

ClaudeSessionsModel::ClaudeSessionsModel(QObject *parent) : QObject(parent) {}

void ClaudeSessionsModel::setStates(std::vector<ClaudeSessionState> states)
{
    // Order counts in this comparison, so the same states in another order are stored and
    // announced.
    if (states == m_states) {
        return;
    }
    m_states = std::move(states);
    emit statesChanged();
}

void ClaudeSessionsModel::setSelectedSessionID(std::optional<ClaudeSessionID> id)
{
    if (id == m_selectedSessionID) {
        return;
    }
    m_selectedSessionID = std::move(id);
    emit selectedSessionIDChanged();
}

void ClaudeSessionsModel::setTab(Tab tab)
{
    if (tab == m_tab) {
        return;
    }
    m_tab = tab;
    emit tabChanged();
}

void ClaudeSessionsModel::setFilterText(std::string text)
{
    if (text == m_filterText) {
        return;
    }
    m_filterText = std::move(text);
    emit filterTextChanged();
}

void ClaudeSessionsModel::replace(std::vector<ClaudeSessionState> states)
{
    // Sorting before setStates compares means that a mere reordering of sessions with distinct
    // times emits nothing. Times 5, 9, 5 become 9, then the two 5s as they came.
    std::stable_sort(states.begin(), states.end(), [](const auto &a, const auto &b) {
        return a.session.lastActivityAt > b.session.lastActivityAt;
    });
    setStates(std::move(states));
    // Must follow setStates, since it reads the front of the newly stored list. A selection
    // already made stays, even when its session is not among the new states.
    if (!m_selectedSessionID && !m_states.empty()) {
        setSelectedSessionID(m_states.front().session.id);
    }
}

void ClaudeSessionsModel::present(const ClaudeSummary &summary)
{
    // On a known session try_emplace changes nothing and returns the held entry, which is then
    // compared, so presenting an equal summary again emits no signal.
    const auto [entry, added] = m_summaries.try_emplace(summary.sessionID, summary);
    if (!added) {
        if (entry->second == summary) {
            return;
        }
        entry->second = summary;
    }
    emit summariesChanged();
}

std::optional<ClaudeSummary> ClaudeSessionsModel::summary(const ClaudeSessionID &id) const
{
    const auto found = m_summaries.find(id);
    if (found == m_summaries.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<ClaudeSessionState> ClaudeSessionsModel::selected() const
{
    if (m_selectedSessionID) {
        const auto found = std::find_if(m_states.begin(), m_states.end(), [&](const auto &state) {
            return state.session.id == *m_selectedSessionID;
        });
        if (found != m_states.end()) {
            return *found;
        }
    }
    // Reached also when the selected id has no state. The id itself is kept, so that session is
    // shown again once its state returns.
    if (m_states.empty()) {
        return std::nullopt;
    }
    return m_states.front();
}

std::vector<ClaudeSessionState> ClaudeSessionsModel::matching() const
{
    const auto needle = text::lowercased(text::trimmedBlanks(m_filterText));
    if (needle.empty()) {
        return m_states;
    }
    std::vector<ClaudeSessionState> kept;
    for (const auto &state : m_states) {
        const auto &session = state.session;
        // The branch is optional and checked before it is read; a session without one can match by
        // project name only.
        if (text::lowercased(session.projectName()).find(needle) != std::string::npos ||
            (session.gitBranch &&
             text::lowercased(*session.gitBranch).find(needle) != std::string::npos)) {
            kept.push_back(state);
        }
    }
    return kept;
}

std::vector<ClaudeSessionState> ClaudeSessionsModel::activeStates() const
{
    // Works on the copy matching returned, so erasing leaves m_states whole and the order
    // unchanged.
    auto states = matching();
    std::erase_if(states, [](const auto &state) { return !isLive(state); });
    return states;
}

std::vector<ClaudeSessionState> ClaudeSessionsModel::recentStates() const
{
    auto states = matching();
    std::erase_if(states, isLive);
    return states;
}

} // namespace morvane
