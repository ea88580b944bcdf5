#pragma once

// The collection bar's rules without widgets: the chips and which one is the filter, what a
// tap does to the filter, each chip's menu, making and renaming a collection from a typed
// name, and the question asked before a collection's clips are deleted.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard/ClipCollection.hpp"

namespace morvane {

struct ClipboardItem;

namespace CollectionBarRules {

inline constexpr std::string_view newCollectionHelp = "New collection";
inline constexpr std::string_view newCollectionTitle = "New collection";
inline constexpr std::string_view namePlaceholder = "Name";
inline constexpr std::string_view createTitle = "Create";
inline constexpr std::string_view renameTitle = "Rename collection";

bool isUserMade(const ClipCollection &collection);

// The filter after a tap on the chip of `tapped`: off when that chip was the filter.
std::optional<Uuid> filterAfterTap(const std::optional<Uuid> &filter, const Uuid &tapped);

// A name as typed, without leading and trailing spaces and tabs (line breaks stay).
std::string trimmedName(std::string_view typed);

// The collection a typed name makes at the end of `existing`, or none for a blank name.
std::optional<ClipCollection> created(std::string_view typed,
                                      const std::vector<ClipCollection> &existing);

// The copy of `collection` the rename sheet hands back, or none for a blank name.
std::optional<ClipCollection> renamed(const ClipCollection &collection, std::string_view typed);

// The list with the renamed collection in its place; none when it is no longer there.
std::optional<std::vector<ClipCollection>> withRename(const std::vector<ClipCollection> &list,
                                                      const ClipCollection &edited);

struct ChipMenuItem {
    enum class Action {
        rename,
        clear,
        separator,
        remove,
    };
    Action action;
    std::string title;
    bool isDestructive = false;
};

// "Rename…" and "Clear entries" for every collection; a divider and "Delete collection"
// for the user's own.
std::vector<ChipMenuItem> menu(const ClipCollection &collection);

// Asked before "Clear entries" deletes the clips a collection holds; Cancel is the default.
struct ClearQuestion {
    std::string title;
    std::string question;
    std::string detail;
    std::string confirmTitle;
};

// How many of `clips` the collection's rule holds.
std::size_t heldClipCount(const ClipCollection &collection,
                          const std::vector<const ClipboardItem *> &clips);
ClearQuestion clearQuestion(const ClipCollection &collection, std::size_t clipCount);

} // namespace CollectionBarRules
} // namespace morvane
