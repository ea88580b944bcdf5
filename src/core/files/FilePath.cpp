/*
 * Works out a file's canonical location, the name messages give it and its "~" form; the three
 * functions share no state, and only canonical consults the file system.
 */
#include "core/files/FilePath.hpp"

#include <system_error>

namespace morvane::FilePath {

std::filesystem::path canonical(const std::filesystem::path &location)
{
    std::error_code error;
    std::filesystem::path path = location;
    if (path.is_relative()) {
        path = std::filesystem::absolute(path, error);
        if (error) {
            path = location;
        }
    }
    // Since ".." is folded before links are resolved, "/a/link/../x" becomes "/a/x" even when link
    // points elsewhere.
    path = path.lexically_normal();
    // "/a/b/" has an empty filename and loses its separator here; "/" has no relative part and
    // stays whole.
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return path;
    }
    return resolved;
}

std::string lastComponent(const std::filesystem::path &location)
{
    std::string_view text = location.native();
    while (text.size() > 1 && text.back() == '/') {
        text.remove_suffix(1);
    }
    const auto slash = text.rfind('/');
    // Without the size test "/" would yield an empty name.
    if (slash == std::string_view::npos || text.size() == 1) {
        return std::string(text);
    }
    return std::string(text.substr(slash + 1));
}

std::string homeShortened(std::string_view path, std::string_view home)
{
    while (home.size() > 1 && home.back() == '/') {
        home.remove_suffix(1);
    }
    if (home.empty() || !path.starts_with(home)) {
        return std::string(path);
    }
    const std::string_view rest = path.substr(home.size());
    // A home of "/" shortens only "/" itself: for "/etc" the rest is "etc", which lacks the
    // separator.
    if (!rest.empty() && rest.front() != '/') {
        return std::string(path);
    }
    std::string shortened;
    shortened.reserve(1 + rest.size());
    shortened.push_back('~');
    shortened.append(rest);
    return shortened;
}

} // namespace morvane::FilePath
