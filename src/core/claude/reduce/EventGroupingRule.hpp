#pragma once

#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeEventList.hpp"

// Folds a session's events into display rows: consecutive reads, edits or writes in one
// folder by one agent, each within two minutes of the one before, share a row; every
// other event stands alone. Tool starts and context samples are left out.
namespace morvane::EventGroupingRule {

// Events in any order; the groups follow ingest order. Same events, same groups (a
// group's id is its first event's id).
std::vector<ClaudeEventGroup> group(std::vector<ClaudeEvent> events);

// The last `count` groups of events given in ingest order (a session state's list): the
// end of group(), found from the end of the list, so that a long session's newest few
// groups cost what they hold.
std::vector<ClaudeEventGroup> lastGroups(const ClaudeEventList &events, std::size_t count);
// Where the first of those groups begins in the list: lastGroups() groups the events from
// there on.
std::size_t lastGroupsFrom(const ClaudeEventList &events, std::size_t count);

} // namespace morvane::EventGroupingRule
