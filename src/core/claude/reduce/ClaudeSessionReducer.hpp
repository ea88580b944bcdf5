#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// A session's state kept between batches. Events that come after every event folded so
// far are folded onto it; anything else replays the whole history, so the result always
// equals `ClaudeSessionReducer::reduce` over all the events given.
class ClaudeSessionFold {
public:
    // The home folder (no trailing "/", `currentHomeFolder()` in the program) tells a
    // user-global instruction file from a project's.
    ClaudeSessionFold(ClaudeSessionID sessionID, std::string homeFolder);

    // Starts over from these events, in any order, repetitions allowed.
    void replay(std::vector<ClaudeEvent> events);
    // Adds events, in any order. Folded on when, after de-duplication, all of them come
    // after the last event in ingest order and none displaces an earlier event with its
    // dedupe key; otherwise everything is replayed.
    void add(std::vector<ClaudeEvent> events);

    // The state, its status a snapshot taken at `now`.
    ClaudeSessionState state(Date now) const;
    const ClaudeEventList &events() const { return m_state.events; }

private:
    void reset();
    bool canFoldOn(const std::vector<ClaudeEvent> &survivors) const;
    void step(ClaudeEvent event);
    void applyToTask(const ClaudeEvent &event, ClaudeTaskStatus proposed);

    ClaudeSessionID m_sessionID;
    std::string m_homeFolder;
    // Tasks in creation order; `state` sorts a copy.
    ClaudeSessionState m_state;
    std::int64_t m_attention = 0;
    std::string m_projectPath;
    std::unordered_map<std::string, std::size_t> m_taskIndex;
    // The files each task has named so far, so that a task touching many files is not
    // searched through its list on every event.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_taskFiles;
    // Dedupe key -> origin rank of the event kept for it.
    std::unordered_map<std::string, int> m_keptRanks;
};

// Rebuilds a session's whole state from its events: a pure fold, with nothing cached and
// nothing trimmed.
namespace ClaudeSessionReducer {

// Events of other sessions are ignored; the rest may come in any order (they are ordered
// and de-duplicated first). The status is a snapshot taken at `now`.
ClaudeSessionState reduce(const ClaudeSessionID &sessionID, std::vector<ClaudeEvent> events,
                          Date now, std::string_view homeFolder);

} // namespace ClaudeSessionReducer

} // namespace morvane
