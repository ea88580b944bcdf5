#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The installed programs' desktop entries, to name a window's program: by the id a GTK
// program announces, by the window class an entry declares (StartupWMClass) or by an
// entry id equal to the window class.
class DesktopEntries {
public:
    struct Entry {
        std::string id;   // "org.gnome.Terminal" for org.gnome.Terminal.desktop
        std::string name; // the entry's Name
        std::optional<std::string> startupWMClass;
    };

    // Reads the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS (defaults
    // ~/.local/share and /usr/local/share:/usr/share); earlier folders win.
    static DesktopEntries installed();
    // Those folders, the user's own first.
    static std::vector<std::filesystem::path> applicationFolders();
    explicit DesktopEntries(const std::vector<std::filesystem::path> &applicationFolders);

    const Entry *byId(std::string_view id) const;
    const Entry *byWindowClass(std::string_view windowClass) const;
    // Every entry, by id.
    std::vector<Entry> all() const;

    // One entry's text; absent when it is not an application entry or hides itself.
    static std::optional<Entry> parse(std::string_view text, std::string id);

private:
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace morvane
