#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace morvane {

// The application support folder: $XDG_DATA_HOME/Morvane when XDG_DATA_HOME is set and
// absolute, else $HOME/.local/share/Morvane. The bridge derives the same folder with
// its own code; both must follow this rule.
std::filesystem::path supportFolderPath(const std::optional<std::string> &xdgDataHome,
                                        const std::string &home);

// The user-configuration folder for settings: $XDG_CONFIG_HOME/Morvane when set and
// absolute, else $HOME/.config/Morvane.
std::filesystem::path configFolderPath(const std::optional<std::string> &xdgConfigHome,
                                       const std::string &home);

inline constexpr const char *bridgeSocketName = "bridge.sock";
inline constexpr const char *spoolFolderName = "spool";
// Holds the private working folder of each run of the claude tool.
inline constexpr const char *generationFolderName = "generation";

} // namespace morvane
