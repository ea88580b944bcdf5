#pragma once

#include <string>
#include <vector>

#include "core/claude/compact/CompactPromptRules.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"
#include "core/claude/reduce/CompactUrgency.hpp"

namespace morvane {

// The text that asks the model for compaction advice: the strategies, what Claude Code
// restores by itself (and must never be asked for), the rules the validator enforces, how
// full the window is and what entered the context. Everything about the session comes
// from its manifest.
namespace CompactAdvicePrompt {

// The most files listed; the rest are only counted.
inline constexpr std::size_t maxListedFiles = 40;

std::string text(const ContextNarrativeManifest &manifest, CompactUrgency urgency);
// Appended to the first prompt, after an empty line, when its answer was refused.
std::string retry(const std::vector<CompactPromptRejection> &rejections);

// The blocks of `text`, for tests.
std::string rules();
std::string pressure(const ContextNarrativeManifest &manifest, CompactUrgency urgency);
std::string material(const ContextNarrativeManifest &manifest);

} // namespace CompactAdvicePrompt

} // namespace morvane
