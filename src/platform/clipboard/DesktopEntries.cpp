/*
 * Builds a map from entry id to desktop entry by walking the application folders once, in the
 * constructor, and then answers lookups from memory. Each small enough .desktop file gets an id
 * from its path below the folder, is read whole and goes through the parser, which decides whether
 * it is kept. Lookups return pointers into the map, so they stay valid only as long as the object
 * they came from.
 */
#include "platform/clipboard/DesktopEntries.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/shared/HomeFolder.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

// A file of exactly 65536 bytes is still read; a larger one is skipped without being opened.
constexpr std::uintmax_t maximumEntryBytes = 64 * 1024;

} // namespace

std::vector<std::filesystem::path> DesktopEntries::applicationFolders()
{
    std::vector<std::filesystem::path> folders;
    const char *home = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts. An unset, empty or relative value falls back to the home
    // folder, and without one there is no user folder in the list.
    if (home && home[0] == '/') {
        folders.emplace_back(home);
    } else if (const auto user = currentHomeFolder(); !user.empty()) {
        folders.emplace_back(std::filesystem::path(user) / ".local/share");
    }
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && dirs[0] ? dirs : "/usr/local/share:/usr/share";
    // Splits at colons and drops empty or relative parts. For "/usr/local/share:/usr/share" the
    // first colon is at 16, so the first part is 0 to 16 and the second starts at 17; its end is
    // the list's size, 27, and start becomes 28, which ends the loop.
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start && list[start] == '/') {
            folders.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    for (auto &folder : folders) {
        folder /= "applications";
    }
    return folders;
}

DesktopEntries DesktopEntries::installed()
{
    return DesktopEntries(applicationFolders());
}

DesktopEntries::DesktopEntries(const std::vector<std::filesystem::path> &applicationFolders)
{
    for (const auto &folder : applicationFolders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // A folder that does not exist sets the error at construction, so its loop never runs and
        // the next folder follows. A failed increment likewise ends only this folder's walk.
        for (const std::filesystem::recursive_directory_iterator end; !error && walk != end;
             walk.increment(error)) {
            const auto &path = walk->path();
            // When the size cannot be read, file_size returns the largest possible value, so such
            // a file fails the limit and is skipped too.
            if (path.extension() != ".desktop" || !walk->is_regular_file(error) ||
                walk->file_size(error) > maximumEntryBytes) {
                continue;
            }
            // Entries in subfolders have ids joined by "-" (kde/konsole.desktop: kde-konsole).
            auto relative = path.lexically_relative(folder).replace_extension().string();
            std::replace(relative.begin(), relative.end(), '/', '-');
            // The first entry stored under an id stays. Joining can also make two paths of one
            // folder collide: a/b.desktop and a-b.desktop both become a-b.
            if (m_entries.contains(relative)) {
                continue;
            }
            std::ifstream stream(path, std::ios::binary);
            std::stringstream text;
            text << stream.rdbuf();
            // The id is passed as a copy because it is needed again as the map key.
            if (auto entry = parse(text.str(), relative)) {
                m_entries.emplace(relative, std::move(*entry));
            }
        }
    }
}

std::optional<DesktopEntries::Entry> DesktopEntries::parse(std::string_view text, std::string id)
{
    Entry entry{std::move(id), {}, std::nullopt};
    bool inMainGroup = false;
    bool isApplication = false;
    bool hidden = false;
    for (const auto rawLine : text::lines(text)) {
        const auto line = text::trimmed(rawLine);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Other groups, such as those for desktop actions, have Name keys of their own, which
            // would overwrite the program's name if they were read.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        // Only the first equals sign separates, so "Name=A=B" gives the value "A=B".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const auto key = text::trimmed(line.substr(0, equals));
        const auto value = text::trimmed(line.substr(equals + 1));
        if (key == "Type") {
            isApplication = value == "Application";
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "StartupWMClass" && !value.empty()) {
            entry.startupWMClass = std::string(value);
        } else if (key == "Hidden") {
            hidden = value == "true";
        }
    }
    // Judged after the last line because keys may come in any order; when a key is repeated, its
    // last accepted value counts.
    if (!isApplication || hidden || entry.name.empty()) {
        return std::nullopt;
    }
    return entry;
}

const DesktopEntries::Entry *DesktopEntries::byId(std::string_view id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

const DesktopEntries::Entry *DesktopEntries::byWindowClass(std::string_view windowClass) const
{
    // The passes run from the strongest match to the weakest, so an exact StartupWMClass beats one
    // that differs in case, wherever the two stand in the map. Within a pass the smallest id wins.
    for (const auto &[id, entry] : m_entries) {
        if (entry.startupWMClass && *entry.startupWMClass == windowClass) {
            return &entry;
        }
    }
    const auto lower = text::lowercased(windowClass);
    for (const auto &[id, entry] : m_entries) {
        if (entry.startupWMClass && text::lowercased(*entry.startupWMClass) == lower) {
            return &entry;
        }
    }
    // Catches entries that declare no class: the window class "Firefox" finds the id "firefox".
    for (const auto &[id, entry] : m_entries) {
        if (text::lowercased(id) == lower) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<DesktopEntries::Entry> DesktopEntries::all() const
{
    std::vector<Entry> entries;
    entries.reserve(m_entries.size());
    for (const auto &[id, entry] : m_entries) {
        entries.push_back(entry);
    }
    return entries;
}

} // namespace morvane
