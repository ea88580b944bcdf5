#pragma once

#include <optional>
#include <string>

namespace morvane::SupportFolder {

// The value of an environment variable, or none when it is unset or empty.
std::optional<std::string> environmentValue(const char *name);

// An override path from the environment. A relative one is refused (none), since Claude Code
// starts the bridge in the user's project folder and a relative path would land there.
std::optional<std::string> overridePath(const char *name);

// The application's support folder by the application's own rule: $XDG_DATA_HOME/Morvane
// when XDG_DATA_HOME is absolute, else $HOME/.local/share/Morvane when HOME is absolute;
// none without either.
std::optional<std::string> path();

// `folder` and `name` joined with one slash, as a path library would join them.
std::string joined(const std::string &folder, const std::string &name);

} // namespace morvane::SupportFolder
