#pragma once

// What a clip card of the library list shows and offers, from the clip's list data alone
// (never its whole text): the display texts, the chips, the two hover buttons, the
// accessible label and the context menu.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard/ClipCollection.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// The list data of one clip; title and preview are the list's (masked when sensitive).
struct ClipCardFacts {
    std::string title;
    std::string preview;
    ContentFormat format = ContentFormat::plainText;
    std::optional<std::string> sourceName;
    std::optional<std::string> sourceBundle;
    Date createdAt;
    bool isFavorite = false;
    bool isSensitive = false;
};

// The colour roles a card's parts are drawn in.
enum class CardTint {
    none, // the chip's own tertiary colour
    textSecondary,
    accent,
    negative,
};

struct CardChip {
    enum class Icon {
        sourceApplication, // the application's icon
        symbol,
    };
    Icon icon = Icon::symbol;
    std::string symbol; // for Icon::symbol
    std::string text;
    CardTint tint = CardTint::none;
};

struct CardButton {
    std::string symbol;
    CardTint tint = CardTint::textSecondary;
    CardTint hoverTint = CardTint::accent;
    std::string help;
    bool isVisible = false;
};

struct ClipCardContent {
    // Laid out left to right; right-to-left lines are isolated.
    std::string title;
    // Absent for an empty preview, which leaves no line.
    std::optional<std::string> preview;
    std::vector<CardChip> chips;
    CardButton favorite;
    CardButton remove;
    std::string accessibleLabel;

    static ClipCardContent make(const ClipCardFacts &facts, bool isHovering, Date now);
    // "<title>, <format>": what a screen reader says for the card.
    static std::string accessibleLabelOf(std::string_view title, ContentFormat format);
    // "just now" under 45 seconds and for a time ahead of now, else the relative phrase.
    static std::string age(Date createdAt, Date now);
};

// One line of a row's context menu.
struct RowMenuItem {
    enum class Action {
        copy,
        paste,
        toggleFavorite,
        separator,
        collectionSubmenu,
        remove,
        reveal,
        reload,
        close,
    };
    Action action;
    std::string title;
    bool isEnabled = true;
    bool isDestructive = false;
};

namespace ClipCardMenu {

// The card's menu, in order.
std::vector<RowMenuItem> items(bool isFavorite, const std::vector<ClipCollection> &collections);
// The collections the "Collection" submenu lists after "None": the user's own, in order.
std::vector<ClipCollection> filingTargets(const std::vector<ClipCollection> &collections);

} // namespace ClipCardMenu

} // namespace morvane
