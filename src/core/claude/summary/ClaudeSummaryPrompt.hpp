#pragma once

#include <string>

#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// The prompt that asks the model for a session's summary: fixed instructions, then the
// SESSION, TASKS, LAST PROMPT and RECENT ACTIVITY sections that have content. Kept
// within 8000 characters by shortening the activity alone.
namespace ClaudeSummaryPrompt {

inline constexpr std::ptrdiff_t characterBudget = 8000;

// The same state always gives the same text; `now` does not enter it.
std::string build(const ClaudeSessionState &state, Date now);

} // namespace ClaudeSummaryPrompt

} // namespace morvane
