#pragma once

#include <string_view>
#include <vector>

#include "core/claude/ingest/ClaudeRawEvent.hpp"

// The program's own runs of the claude tool fire the installed hooks like any session.
// Each run works in a private folder under one generation folder, so its envelopes are
// told apart by the working folder they report and never become a monitored session.
namespace morvane::GenerationRunRule {

// True when `workingFolder` is `generationFolder` or lies inside it. An empty or
// relative generation folder matches nothing.
bool isInside(std::string_view workingFolder, std::string_view generationFolder);

// True when the envelope's payload reports a working folder inside `generationFolder`.
bool isGenerationRun(const ClaudeRawEvent &raw, std::string_view generationFolder);

// The batch without the envelopes of generation runs, in its order.
std::vector<ClaudeRawEvent> droppingGenerationRuns(std::vector<ClaudeRawEvent> batch,
                                                   std::string_view generationFolder);

} // namespace morvane::GenerationRunRule
