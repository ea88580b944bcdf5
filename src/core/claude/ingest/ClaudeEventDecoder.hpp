#pragma once

// Turns raw events into session events: reads a fixed set of keys of each hook or
// status-line payload, maps the hook name (and, for finished tool calls, the tool) to a
// kind, fills the payload, numbers the events and gives each its dedupe key. Payloads it
// cannot read and hook names it does not know are counted, never reported.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/ingest/ClaudeJSONObject.hpp"
#include "core/claude/ingest/ClaudeRawEvent.hpp"

namespace morvane::ClaudeEventDecoder {

// A hook payload whose event name has no kind, with the name as the payload gave it.
struct UnknownHook {
    std::string name;
    bool operator==(const UnknownHook &) const = default;
};

// A payload that cannot be read: no JSON object, no session, or no way to tell what it is.
struct Undecodable {
    bool operator==(const Undecodable &) const = default;
};

using Outcome = std::variant<ClaudeEvent, UnknownHook, Undecodable>;

struct Decoded {
    std::vector<ClaudeEvent> events;
    // The starting number plus the number of events.
    std::int64_t nextSequence = 0;
    std::map<std::string, std::int64_t> unknownHookCounts;
    std::int64_t undecodableCount = 0;

    bool operator==(const Decoded &) const = default;
};

// Only events consume sequence numbers.
Decoded decode(std::span<const ClaudeRawEvent> rawEvents, std::int64_t startingAt);
Outcome decode(const ClaudeRawEvent &rawEvent, std::int64_t sequence);

// The kind of a hook event name, compared exactly; finished tool calls go by their tool.
std::optional<ClaudeEventKind> kindForHook(std::string_view hookName, const ClaudeJSONObject &root);
bool looksLikeTestCommand(std::string_view command);
// The status a task's status words name, in any letter case and with "-" for "_".
std::optional<ClaudeTaskStatus> taskStatus(std::optional<std::string_view> words);

} // namespace morvane::ClaudeEventDecoder
