#pragma once

// One command line of the palette, with its searchable texts already folded.

#include <optional>
#include <string>

#include "app/shell/AppAction.hpp"

namespace morvane {

struct Command {
    // Unique within one list: "action.<title>", "display.<mode>", "format.<format>",
    // "collection.all", "collection.<id>", "theme.<id>", "appearance.<mode>".
    std::string id;
    std::string title;
    std::optional<std::string> subtitle;
    std::string symbolName;
    // In glyph form ("⌘K"); the palette shows it in the desktop's form.
    std::optional<std::string> shortcut;
    AppAction::Category category;
    AppAction action;
    // SearchFolding::fold of the title, the subtitle and the search words joined by " · ".
    std::string haystack;
    std::optional<std::string> subtitleHaystack;
    std::optional<std::string> aliasHaystack;

    bool operator==(const Command &) const = default;
};

} // namespace morvane
