#pragma once

// The strict reader of Claude Code's settings.json: anything outside the JSON grammar stops
// the parse with a reason and the byte at which it was found; nothing is guessed or repaired.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/claude/install/ClaudeSettingsJSON.hpp"

namespace morvane {

struct ClaudeSettingsJSONError {
    std::string reason;
    std::int64_t byteOffset = 0;

    // "expected a digit at byte 12"
    std::string description() const;
    bool operator==(const ClaudeSettingsJSONError &) const = default;
};

namespace ClaudeSettingsJSONParser {

// Arrays and objects nested deeper than this are refused, so that no text can exhaust the
// stack of the parser, the writer or the comparison.
inline constexpr int maximumDepth = 512;

// The value of the whole text. Throws Failure<ClaudeSettingsJSONError>.
ClaudeSettingsJSON parse(std::string_view text);

} // namespace ClaudeSettingsJSONParser
} // namespace morvane
