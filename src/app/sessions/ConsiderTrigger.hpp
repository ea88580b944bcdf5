#pragma once

// When a view that asks a model to consider a session should ask: each time it comes on
// screen, and while it stays on screen whenever it is given another session or the
// session's number of events changes. A new state with the same session and event count
// asks nothing, and nothing is asked while the view is off screen.

#include <cstddef>
#include <optional>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

class ConsiderTrigger {
public:
    // The view came on screen showing `state`: always ask.
    bool appeared(const ClaudeSessionState &state);
    void disappeared() { m_onScreen = false; }
    // The view was given `state`; true when it should ask now.
    bool changed(const ClaudeSessionState &state);

    bool isOnScreen() const { return m_onScreen; }

private:
    void remember(const ClaudeSessionState &state);

    bool m_onScreen = false;
    std::optional<ClaudeSessionID> m_session;
    std::size_t m_eventCount = 0;
};

} // namespace morvane
