#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// A program the user can switch to, as the desktop knows it: the top-level window the
// user was in, its program's desktop-entry id (or window class), its name, and the window's
// own class (WM_CLASS), which names the program even where a desktop entry renames it.
struct RunningApplication {
    std::uint64_t window = 0;
    std::optional<std::int64_t> pid;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    std::optional<std::string> windowClass;

    bool operator==(const RunningApplication &) const = default;
};

} // namespace morvane
