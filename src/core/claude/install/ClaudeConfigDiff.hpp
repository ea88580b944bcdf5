#pragma once

// The line diff of settings.json before and after a plan, with three lines of context
// around each change.

#include <string>
#include <string_view>
#include <vector>

#include "core/claude/install/ClaudeConfigPlan.hpp"

namespace morvane::ClaudeConfigDiff {

// Above this many table cells the two texts are shown as one whole replacement: the
// table would cost more memory than a settings file is worth.
inline constexpr std::size_t maximumCells = 4'000'000;

std::string render(const ClaudeConfigPlan &plan, std::string_view indent);
std::string render(const std::vector<std::string> &before, const std::vector<std::string> &after);

} // namespace morvane::ClaudeConfigDiff
