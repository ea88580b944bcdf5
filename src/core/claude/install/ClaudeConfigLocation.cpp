/*
 * Works out which folder holds the Claude Code settings and how a path is shown to the user. A
 * non-blank environment value wins over the configured name, which directoryName() first reduces
 * to a single folder name. The work is done on path text, without looking at the disk.
 */
#include "core/claude/install/ClaudeConfigLocation.hpp"

#include "core/text/Text.hpp"

namespace morvane::ClaudeConfigLocation {
namespace {

std::string standardised(const std::filesystem::path &path)
{
    // Normalising keeps a trailing slash, which would make equal folders compare as different. The
    // root "/" keeps its only character.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string directoryName(std::string_view typed)
{
    std::string name(text::trimmed(typed));
    // Only a leading "~/" (or "~" alone) stands for the home folder; a "~" inside a name is
    // part of it.
    if (name == "~") {
        name.clear();
    } else if (name.starts_with("~/")) {
        name.erase(0, 2);
    }
    std::string last;
    std::size_t start = 0;
    // Empty pieces are passed over, so "~/a//b/" becomes "a//b/" and yields "b".
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (end > start) {
            last = name.substr(start, end - start);
        }
        start = end + 1;
    }
    // "." and ".." would name the home folder or its parent, never a folder inside home.
    if (last.empty() || last == "." || last == "..") {
        return ".claude";
    }
    return last;
}

std::string display(const std::filesystem::path &location, const std::filesystem::path &home)
{
    const std::string path = standardised(location);
    const std::string homePath = standardised(home);
    // The character after the home path must be a slash, or "/home/u2/x" would be shown as "~2/x"
    // for the home "/home/u".
    if (path == homePath || (path.starts_with(homePath) && path.size() > homePath.size() &&
                             path[homePath.size()] == '/')) {
        return "~" + path.substr(homePath.size());
    }
    return path;
}

std::filesystem::path claudeDirectory(const std::optional<std::string> &configDirVariable,
                                      const std::filesystem::path &home,
                                      std::string_view configuredName)
{
    // A blank value counts as unset and falls through to the configured name.
    if (configDirVariable) {
        const std::string value(text::trimmed(*configDirVariable));
        if (!value.empty()) {
            std::filesystem::path folder = value;
            if (value == "~") {
                folder = home;
            } else if (value.starts_with("~/")) {
                folder = home / value.substr(2);
            }
            return standardised(folder);
        }
    }
    return home / directoryName(configuredName);
}

} // namespace morvane::ClaudeConfigLocation
