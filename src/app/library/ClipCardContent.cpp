/*
 * Turns a clip's list data into ready display values, so that drawing a card needs no further
 * decisions. make() builds the texts, chips and buttons from the facts, the hover state and a time
 * passed in by the caller. The menu is built separately from the favourite flag and the
 * collections, and filingTargets() decides both what the submenu lists and whether it can be
 * opened.
 */
#include "app/library/ClipCardContent.hpp"

#include <chrono>

#include "core/document/BidiRules.hpp"
#include "core/text/RelativeTime.hpp"

namespace morvane {
namespace {

bool isCustom(const ClipCollection &collection)
{
    return std::holds_alternative<CollectionRule::Custom>(collection.rule.value);
}

} // namespace

std::string ClipCardContent::age(Date createdAt, Date now)
{
    return RelativeTime::string(createdAt, now);
}

std::string ClipCardContent::accessibleLabelOf(std::string_view title, ContentFormat format)
{
    // Qualified because the parameter `title` hides the function that names a format.
    return std::string(title) + ", " + std::string(morvane::title(format));
}

ClipCardContent ClipCardContent::make(const ClipCardFacts &facts, bool isHovering, Date now)
{
    ClipCardContent content;
    content.title = BidiRules::display(facts.title).text;
    if (!facts.preview.empty())
        content.preview = BidiRules::display(facts.preview).text;

    // Chips are pushed in display order: source if known, then age, which is always there, then
    // the sensitive mark.
    if (facts.sourceName)
        content.chips.push_back({CardChip::Icon::sourceApplication, {}, *facts.sourceName});
    content.chips.push_back({CardChip::Icon::symbol, "clock", age(facts.createdAt, now)});
    if (facts.isSensitive)
        content.chips.push_back(
            {CardChip::Icon::symbol, "eye.slash", "sensitive", CardTint::negative});

    // A favourite keeps its star visible without hovering, so the state can be read from the list;
    // otherwise the star appears only on hover, like the delete button.
    content.favorite = {facts.isFavorite ? "star.fill" : "star",
                        facts.isFavorite ? CardTint::accent : CardTint::textSecondary,
                        CardTint::accent,
                        facts.isFavorite ? "Remove from favourites" : "Add to favourites",
                        facts.isFavorite || isHovering};
    content.remove = {"trash", CardTint::textSecondary, CardTint::negative, "Delete this entry",
                      isHovering};
    // Made from the title as given, not from the display form with its isolated right-to-left
    // lines.
    content.accessibleLabel = accessibleLabelOf(facts.title, facts.format);
    return content;
}

namespace ClipCardMenu {

std::vector<ClipCollection> filingTargets(const std::vector<ClipCollection> &collections)
{
    std::vector<ClipCollection> targets;
    for (const auto &collection : collections) {
        if (isCustom(collection))
            targets.push_back(collection);
    }
    return targets;
}

std::vector<RowMenuItem> items(bool isFavorite, const std::vector<ClipCollection> &collections)
{
    using Action = RowMenuItem::Action;
    // Entries are enabled and not destructive unless they say otherwise. "Collection" stays in the
    // menu but disabled when no custom collection exists, and "Delete" sets both flags to true.
    return {
        {Action::copy, "Copy"},
        {Action::paste, "Paste into previous app"},
        {Action::toggleFavorite, isFavorite ? "Remove from favourites" : "Add to favourites"},
        {Action::separator, {}},
        {Action::collectionSubmenu, "Collection", !filingTargets(collections).empty()},
        {Action::separator, {}},
        {Action::remove, "Delete", true, true},
    };
}

} // namespace ClipCardMenu

} // namespace morvane
