#pragma once

// Where Claude Code's folder is, and how paths are shown.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ClaudeConfigLocation {

// The folder name the user typed, as a name inside the home folder: trimmed, without a
// leading "~/", the last piece between slashes; ".claude" when nothing is left or the piece
// is "." or "..".
std::string directoryName(std::string_view typed);

// The path for display, with the home folder shown as "~" where the path is in it.
std::string display(const std::filesystem::path &location, const std::filesystem::path &home);

// Claude Code's folder: the value of CLAUDE_CONFIG_DIR when it is not blank (a leading "~"
// is the home folder), else the configured name inside the home folder.
std::filesystem::path claudeDirectory(const std::optional<std::string> &configDirVariable,
                                      const std::filesystem::path &home,
                                      std::string_view configuredName);

} // namespace morvane::ClaudeConfigLocation
