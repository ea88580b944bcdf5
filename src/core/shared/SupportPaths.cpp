#include "core/shared/SupportPaths.hpp"

namespace morvane {
namespace {

std::filesystem::path folderFor(const std::optional<std::string> &xdgValue, const std::string &home,
                                const char *fallback)
{
    if (xdgValue && !xdgValue->empty() && std::filesystem::path(*xdgValue).is_absolute()) {
        return std::filesystem::path(*xdgValue) / "Morvane";
    }
    return std::filesystem::path(home) / fallback / "Morvane";
}

} // namespace

std::filesystem::path supportFolderPath(const std::optional<std::string> &xdgDataHome,
                                        const std::string &home)
{
    return folderFor(xdgDataHome, home, ".local/share");
}

std::filesystem::path configFolderPath(const std::optional<std::string> &xdgConfigHome,
                                       const std::string &home)
{
    return folderFor(xdgConfigHome, home, ".config");
}

} // namespace morvane
