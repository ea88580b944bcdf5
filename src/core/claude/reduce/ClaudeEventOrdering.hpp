#pragma once

#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"

// One order of events for every consumer, and one rule for collapsing redelivered events.
namespace morvane::ClaudeEventOrdering {

// True when `a` comes before `b` in ingest order: by sequence, then by id text.
bool precedes(const ClaudeEvent &a, const ClaudeEvent &b);

// How trusted an origin is when two events share a dedupe key; lower wins (hook, status
// line, transcript, live probe, derived).
int originRank(const ClaudeEventOrigin &origin);

// The events in ingest order: by sequence, then by id text; equal events keep their order.
// The time plays no part.
std::vector<ClaudeEvent> ordered(std::vector<ClaudeEvent> events);

// One event per dedupe key, in ingest order. Of events sharing a key the best-sourced
// survives (hook, status line, transcript, live probe, derived), the earliest in ingest
// order on equal rank; nothing is merged from the dropped ones.
std::vector<ClaudeEvent> deduplicated(std::vector<ClaudeEvent> events);

} // namespace morvane::ClaudeEventOrdering
