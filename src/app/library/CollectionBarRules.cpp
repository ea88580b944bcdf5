/*
 * Plain functions that decide what the collection bar does: they take the current filter, the
 * typed name or the list, leave it untouched and hand back a new value for the caller to store or
 * show. Making and renaming go through the same trimming and answer a name that trims to nothing
 * with none. A rename takes two steps, a changed copy first and then a new list with that copy in
 * place.
 */
#include "app/library/CollectionBarRules.hpp"

#include <algorithm>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/text/Text.hpp"

namespace morvane::CollectionBarRules {

bool isUserMade(const ClipCollection &collection)
{
    return std::holds_alternative<CollectionRule::Custom>(collection.rule.value);
}

std::optional<Uuid> filterAfterTap(const std::optional<Uuid> &filter, const Uuid &tapped)
{
    // With no filter the comparison is false, so the first tap sets one: A and then A again ends
    // with none, A and then B ends with B.
    if (filter == tapped)
        return std::nullopt;
    return tapped;
}

std::string trimmedName(std::string_view typed)
{
    return std::string(text::trimmedBlanks(typed));
}

std::optional<ClipCollection> created(std::string_view typed,
                                      const std::vector<ClipCollection> &existing)
{
    auto name = trimmedName(typed);
    if (name.empty())
        return std::nullopt;
    ClipCollection collection;
    collection.id = Uuid::generate();
    collection.name = std::move(name);
    collection.symbolName = "folder";
    collection.rule = CollectionRule::custom();
    // Counted from zero: beside three collections the new one gets 3.
    collection.sortIndex = static_cast<std::int64_t>(existing.size());
    return collection;
}

std::optional<ClipCollection> renamed(const ClipCollection &collection, std::string_view typed)
{
    auto name = trimmedName(typed);
    if (name.empty())
        return std::nullopt;
    auto copy = collection;
    copy.name = std::move(name);
    return copy;
}

std::optional<std::vector<ClipCollection>> withRename(const std::vector<ClipCollection> &list,
                                                      const ClipCollection &edited)
{
    auto result = list;
    // The match is by id, so a changed name still finds its entry, and the whole entry is
    // replaced, not the name alone.
    const auto it = std::find_if(result.begin(), result.end(),
                                 [&](const ClipCollection &c) { return c.id == edited.id; });
    if (it == result.end())
        return std::nullopt;
    *it = edited;
    return result;
}

std::vector<ChipMenuItem> menu(const ClipCollection &collection)
{
    using Action = ChipMenuItem::Action;
    std::vector<ChipMenuItem> items{{Action::rename, "Rename\u2026"},
                                    {Action::clear, "Clear entries"}};
    if (isUserMade(collection)) {
        items.push_back({Action::separator, {}});
        items.push_back({Action::remove, "Delete collection", true});
    }
    return items;
}

std::size_t heldClipCount(const ClipCollection &collection,
                          const std::vector<const ClipboardItem *> &clips)
{
    return static_cast<std::size_t>(std::count_if(clips.begin(), clips.end(), [&](const auto *c) {
        // A custom rule is made without an id, so the collection's id is handed in beside the
        // clip.
        return collection.rule.matches(*c, collection.id);
    }));
}

ClearQuestion clearQuestion(const ClipCollection &collection, std::size_t clipCount)
{
    ClearQuestion question;
    question.title = "Clear Entries";
    // Only 1 takes the singular; 0 and 3 alike read "Delete all".
    question.question = clipCount == 1 ? "Delete the 1 clip in \u201c" + collection.name + "\u201d?"
                                       : "Delete all " + std::to_string(clipCount) +
                                             " clips in \u201c" + collection.name + "\u201d?";
    question.detail = "The clips leave the library; the collection stays. This cannot be undone.";
    question.confirmTitle = "Delete Clips";
    return question;
}

} // namespace morvane::CollectionBarRules
