#pragma once

// The status-line wrapper script: it hands the status-line payload to the bridge in the
// background and to the user's own status-line command, whose output it passes on, and
// records that command so it can be put back even without the install manifest.

#include <optional>
#include <string>
#include <string_view>

namespace morvane::ClaudeStatusLineWrapper {

inline constexpr std::string_view fileName = "morvane-statusline.sh";
inline constexpr std::string_view markerPrefix = "# morvane-original-statusline: ";

std::string script(std::string_view bridgePath, const std::optional<std::string> &originalCommand);
// Base64 of the command's UTF-8 bytes; empty for none.
std::string encoded(const std::optional<std::string> &command);
// The first line that begins with the marker prefix, prefix included.
std::optional<std::string> recordLine(std::string_view script);

} // namespace morvane::ClaudeStatusLineWrapper
