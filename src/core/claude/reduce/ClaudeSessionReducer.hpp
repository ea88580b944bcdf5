#pragma once

#include <string_view>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"

// Rebuilds a session's whole state from its events: a pure fold, run again on every
// change, with nothing cached and nothing trimmed.
namespace morvane::ClaudeSessionReducer {

// Events of other sessions are ignored; the rest may come in any order (they are ordered
// and de-duplicated first). The status is a snapshot taken at `now`. The home folder (no
// trailing "/", `currentHomeFolder()` in the program) tells a user-global instruction file
// from a project's.
ClaudeSessionState reduce(const ClaudeSessionID &sessionID, std::vector<ClaudeEvent> events,
                          Date now, std::string_view homeFolder);

} // namespace morvane::ClaudeSessionReducer
