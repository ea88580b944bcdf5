#pragma once

// Turns text made of bridge envelope lines into raw events. Both roads of the bridge end
// here: the socket listener passes each connection's text and the spool drain each spool
// file's. A line that cannot be used is counted, never reported.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/ingest/ClaudeJSONObject.hpp"
#include "core/claude/ingest/ClaudeRawEvent.hpp"
#include "core/shared/Date.hpp"

namespace morvane::ClaudeSpoolReader {

struct Reading {
    std::vector<ClaudeRawEvent> events;
    // Lines, blank ones not counted, that gave no event.
    std::int64_t failedLines = 0;

    bool operator==(const Reading &) const = default;
};

// Lines end at LF; a CR before it goes with the trimming, so CR LF files read line by line.
// `now` stands in for an envelope without a usable time.
Reading read(std::string_view text, Date now);

// One envelope line; absent when it is not a JSON object, carries no usable "payload", or
// its payload nests deeper than the JSON depth limit.
std::optional<ClaudeRawEvent> parse(std::string_view line, Date now);

// The envelope line, ended by its line feed, that reads back as `event`: for keeping what
// came over the socket in the spool until it is stored. The time is written to the
// nanosecond, so the event reads back with the very time it had.
std::string line(const ClaudeRawEvent &event);

// The value readers of the envelope's keys; each takes the value under a key (null when the
// key is missing) and gives nothing for every form it does not accept.

// A text unchanged; an object as its compact JSON text.
std::optional<std::string> payloadString(const ClaudeJSONValue *value);
// A number; a text that is wholly a finite C-locale floating-point number.
std::optional<double> doubleValue(const ClaudeJSONValue *value);
// A number with its fraction dropped; a text of an optional sign and digits only.
std::optional<std::int64_t> integer(const ClaudeJSONValue *value);
// A text unchanged; a number as its decimal text.
std::optional<std::string> string(const ClaudeJSONValue *value);
// A Boolean; a whole number (zero is false); "true", "1", "yes" / "false", "0", "no" in any
// letter case.
std::optional<bool> boolean(const ClaudeJSONValue *value);

} // namespace morvane::ClaudeSpoolReader
