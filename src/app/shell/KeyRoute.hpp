#pragma once

#include <optional>

#include "app/shell/AppAction.hpp"
#include "core/keys/Key.hpp"

namespace morvane {

// One key press in the main window.
struct KeyPress {
    Key key = Key::other;
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;

    bool operator==(const KeyPress &) const = default;
};

// What the key table needs to know of the window at the moment of a press.
struct KeyContext {
    FocusTarget focus = FocusTarget::library;
    DisplayMode displayMode = DisplayMode::document; // of the selected clip
    bool hasSelectedClip = false;
    bool hasMultipleSections = false;
    bool isEverythingSelected = false;
    bool hasQuery = false;
    bool isPaletteOpen = false;
    // A text field (the search field) holds the keyboard focus: its own editing keys
    // (select all, delete a word) stay with it.
    bool isEditingText = false;

    bool operator==(const KeyContext &) const = default;
};

// Which command a key press in the main window stands for; absent when the press belongs
// to the menus and the focused view.
namespace KeyRoute {

std::optional<AppAction> action(const KeyPress &press, const KeyContext &context);

} // namespace KeyRoute
} // namespace morvane
