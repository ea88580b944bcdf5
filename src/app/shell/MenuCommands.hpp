#pragma once

// The items the program adds to the menu bar and the tray menu: the View, Clip and Window
// items (each names a command the dispatcher carries out, always enabled), the enable rules
// of the File items, and the recent clips of the tray menu.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <Qt>

#include "app/shell/AppAction.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/files/TextFile.hpp"

namespace morvane::MenuCommands {

// One entry of a menu; without an action it is a divider. `command` is the Ctrl key here,
// `control` the Meta key; an item without a key (`Qt::Key_unknown`) has no shortcut.
struct Item {
    std::optional<AppAction> action;
    Qt::Key key = Qt::Key_unknown;
    bool command = false;
    bool shift = false;
    bool control = false;

    bool isDivider() const { return !action; }
};

std::vector<Item> viewItems();
std::vector<Item> clipItems();
// The window commands that the palette lists with their keys (Ctrl+M, Ctrl+W): the desktop
// gives no menu of its own for them.
std::vector<Item> windowItems();

struct FileMenuState {
    bool canSave = false;
    bool canReload = false;
    bool canCloseFile = false;
    bool canCloseAll = false;
    bool operator==(const FileMenuState &) const = default;
};

// "Save" needs unsaved edits in the selected file; the other file items only a selected
// file, or for "Close All Files" any open file. `selected` is null when no open file is
// selected.
FileMenuState fileMenuState(const TextFile *selected, std::size_t openFileCount);

// How many clips the tray menu lists.
constexpr std::size_t recentCount = 6;

// The newest clips, newest first, as the repository orders them.
std::vector<ClipSummary> recentClips(const std::vector<ClipSummary> &summaries);

} // namespace morvane::MenuCommands
