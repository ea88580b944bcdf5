/*
 * Takes the home folder from the environment or else from the password database, then trims either
 * result the same way.
 */
#include "core/shared/HomeFolder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace morvane {

std::string currentHomeFolder()
{
    std::string home;
    // A relative HOME would put the program's folders wherever it was started.
    if (const char *value = std::getenv("HOME"); value != nullptr && *value == '/') {
        home = value;
    } else {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf returns -1 when it has no limit to report, hence the fallback size.
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd *result = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
            result != nullptr && result->pw_dir != nullptr) {
            // pw_dir points into the buffer, so it is copied before the buffer goes away.
            home = result->pw_dir;
        }
    }
    while (!home.empty() && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

} // namespace morvane
