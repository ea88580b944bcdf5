#include "SupportFolder.hpp"

#include <cstdlib>

namespace morvane::SupportFolder {

std::optional<std::string> environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> overridePath(const char *name)
{
    auto value = environmentValue(name);
    if (!value || value->front() != '/') {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> path()
{
    if (auto dataHome = environmentValue("XDG_DATA_HOME"); dataHome && dataHome->front() == '/') {
        return joined(*dataHome, "Morvane");
    }
    // Claude Code runs the bridge in the project folder: a relative HOME would put the
    // support folder inside the project.
    if (auto home = environmentValue("HOME"); home && home->front() == '/') {
        return joined(*home, ".local/share/Morvane");
    }
    return std::nullopt;
}

std::string joined(const std::string &folder, const std::string &name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

} // namespace morvane::SupportFolder
