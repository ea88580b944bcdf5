#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

// The plain facts shown beside a generated narrative, counted straight from the session so
// the user always has a checked reference next to the model's text.
namespace ContextNarrativeAnchor {

// The window fill ("84,210 / 200,000", numbers grouped for `localeName`, an ICU locale
// name; empty means the user's default locale), then the instruction, file and compaction
// counts that are not zero. One to four entries.
std::vector<std::string> components(const ClaudeSessionState &state,
                                    const std::string &localeName = {});

// Distinct file paths read, edited or written; edited and written files count as well.
std::int64_t filesRead(const ClaudeSessionState &state);

} // namespace ContextNarrativeAnchor

} // namespace morvane
