/*
 * Decides when to ask by comparing a given state with the session and event count remembered from
 * the one before.
 */
#include "app/sessions/ConsiderTrigger.hpp"

namespace morvane {

bool ConsiderTrigger::appeared(const ClaudeSessionState &state)
{
    m_onScreen = true;
    remember(state);
    return true;
}

bool ConsiderTrigger::changed(const ClaudeSessionState &state)
{
    // Both comparisons must precede remember, which overwrites the old values, off screen too.
    const bool other = m_session != state.session.id;
    const bool moreOrFewer = state.events.size() != m_eventCount;
    remember(state);
    return m_onScreen && (other || moreOrFewer);
}

void ConsiderTrigger::remember(const ClaudeSessionState &state)
{
    m_session = state.session.id;
    m_eventCount = state.events.size();
}

} // namespace morvane
