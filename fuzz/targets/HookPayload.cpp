#include "FuzzTarget.hpp"

#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"

using namespace morvane;

// A hook or status-line payload as Claude Code hands it to the bridge, decoded into events.
MORVANE_FUZZ_TARGET(hook_payload)
{
    std::vector<ClaudeRawEvent> events(2);
    for (auto &event : events) {
        event.receivedAt = Date(std::chrono::seconds(1'765'000'000));
        event.payloadJSON = std::string(input);
    }
    events[0].channel = ClaudeRawEvent::Channel::hook;
    events[1].channel = ClaudeRawEvent::Channel::statusLine;
    ClaudeEventDecoder::decode(events, 0);
}
