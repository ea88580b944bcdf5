#pragma once

// Every command the palette offers for a given state of the application.

#include <string>
#include <vector>

#include "app/palette/Command.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::CommandRegistry {

struct CollectionName {
    Uuid id;
    std::string name;
    bool operator==(const CollectionName &) const = default;
};

struct State {
    // A clip is selected (with nothing selected, the first clip of the list counts).
    bool hasSelection = false;
    std::vector<CollectionName> collections;
    std::string currentThemeID;
    bool isMonitoringPaused = false;
    std::vector<DisplayMode> displayModes;
    std::vector<ContentFormat> formats;
};

// In order: the primary actions (those that act on a clip only with a selection), the
// display modes and formats (only with a selection), every clip, each collection, each
// theme and the three appearances.
std::vector<Command> commands(const State &state);

} // namespace morvane::CommandRegistry
