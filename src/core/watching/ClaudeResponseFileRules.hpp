#pragma once

#include <string_view>

namespace morvane {

// How an answer file that Claude Code leaves in the temporary folder relates to a copy,
// and which paths are such answer files.
namespace ClaudeResponseFileRules {

// Whether `candidate` (an answer file's text) is a fuller version of `copy`: it contains
// the trimmed copy, or does so once white space is collapsed in both, or (for a copy of at
// least 60 collapsed characters) begins with the copy's first 200 collapsed characters.
bool isMoreCompleteVersion(std::string_view candidate, std::string_view copy);

// True for ".../tmp/claude-<something>/response.md".
bool matchesResponsePath(std::string_view path);

} // namespace ClaudeResponseFileRules
} // namespace morvane
