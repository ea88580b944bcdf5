/*
 * Works out this user's data and configuration folders from the XDG environment variables and the
 * home folder, leaving the path rules to supportFolderPath and configFolderPath. Only the data
 * folder is also created here.
 */
#include "platform/shared/SupportFolder.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/shared/HomeFolder.hpp"
#include "core/shared/SupportPaths.hpp"

namespace morvane {
namespace {

std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    if (value == nullptr) {
        // An unset variable stays distinct from one set to an empty value, which is passed on as
        // an empty string.
        return std::nullopt;
    }
    return std::string(value);
}

std::string homeFolder()
{
    // The same rule as everywhere in the program; a home folder of "/" comes back empty.
    const auto home = currentHomeFolder();
    return home.empty() ? std::string("/") : home;
}

} // namespace

std::filesystem::path applicationSupportFolder()
{
    const auto folder = supportFolderPath(environment("XDG_DATA_HOME"), homeFolder());
    std::error_code error;
    // The error-code overload keeps a file-system failure from throwing; the path is returned
    // either way.
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

std::filesystem::path applicationConfigFolder()
{
    return configFolderPath(environment("XDG_CONFIG_HOME"), homeFolder());
}

} // namespace morvane
