/*
 * Turns a snapshot of the application's state into the palette's flat list of commands. commands()
 * goes through its sources in a fixed order and appends what the state allows; each entry is built
 * by make(), which also prepares the folded texts a search compares against. Entries whose wording
 * belongs to the action go through fromAction() first, while collections and themes bring their
 * own titles. Nothing is kept between calls, so a changed state shows only in a list built after
 * it.
 */
#include "app/palette/CommandRegistry.hpp"

#include <algorithm>
#include <array>

#include "core/codable/RawEnum.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/settings/AppearanceMode.hpp"
#include "core/settings/ThemeCatalog.hpp"

namespace morvane::CommandRegistry {

namespace {

// Actions named here are left out while nothing is selected. A primary action missing from the
// array is offered regardless, so a new one that acts on a clip has to be added.
bool needsSelection(const AppAction &action)
{
    using C = AppAction::Case;
    static constexpr std::array cases{C::nextSection,      C::previousSection, C::copyClip,
                                      C::pasteClip,        C::toggleFavorite,  C::deleteClip,
                                      C::cycleDisplayMode, C::selectAll,       C::copySelection};
    return std::find(cases.begin(), cases.end(), action.tag()) != cases.end();
}

// Keeps an absent text absent instead of turning it into an empty one.
std::optional<std::string> folded(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    return SearchFolding::fold(*text);
}

// Joins the aliases into one text and folds the result: "a" and "b" become "a · b" before folding.
// An action without aliases gives no text at all.
std::optional<std::string> aliasText(const AppAction &action)
{
    const auto aliases = action.aliases();
    if (aliases.empty())
        return std::nullopt;
    std::string joined;
    for (const auto &alias : aliases) {
        if (!joined.empty())
            joined += " · ";
        joined += alias;
    }
    return SearchFolding::fold(joined);
}

// Folds the title and subtitle itself but stores the aliases as given, so a caller must pass them
// already folded, as aliasText() does.
Command make(std::string id, std::string title, std::optional<std::string> subtitle,
             std::string symbol, std::optional<std::string> shortcut, AppAction action,
             std::optional<std::string> aliases)
{
    // The folded texts and the category are taken before the moves below, which leave title,
    // subtitle and action unusable.
    auto haystack = SearchFolding::fold(title);
    auto subtitleHaystack = folded(subtitle);
    const auto category = action.category();
    return Command{std::move(id),     std::move(title),    std::move(subtitle),
                   std::move(symbol), std::move(shortcut), category,
                   std::move(action), std::move(haystack), std::move(subtitleHaystack),
                   std::move(aliases)};
}

// A command whose texts all come from its action.
Command fromAction(std::string id, const AppAction &action, std::optional<std::string> subtitle)
{
    const auto shortcut = action.shortcutLabel();
    return make(
        std::move(id), action.title(), std::move(subtitle), std::string(action.symbolName()),
        shortcut ? std::optional<std::string>(*shortcut) : std::nullopt, action, aliasText(action));
}

} // namespace

std::vector<Command> commands(const State &state)
{
    std::vector<Command> list;
    for (const auto &action : AppAction::primaryCases()) {
        if (needsSelection(action) && !state.hasSelection)
            continue;
        std::optional<std::string> subtitle;
        if (action.is(AppAction::Case::toggleMonitoring))
            subtitle = state.isMonitoringPaused ? "Currently paused" : "Currently watching";
        // The id is made from the title, so two primary actions with the same title would share an
        // id, and rewording a title changes it.
        list.push_back(fromAction("action." + action.title(), action, std::move(subtitle)));
    }
    if (state.hasSelection) {
        for (const auto mode : state.displayModes)
            list.push_back(fromAction("display." + std::string(rawValue(mode)),
                                      AppAction::setDisplayMode(mode), "Display mode"));
        for (const auto format : state.formats)
            list.push_back(fromAction("format." + std::string(rawValue(format)),
                                      AppAction::setFormat(format), "Format"));
    }
    // No collection id means no filter by collection; the "all" in the id cannot clash with the
    // UUIDs used below.
    list.push_back(
        fromAction("collection.all", AppAction::showCollection(std::nullopt), "Every clip"));
    // The id comes from the UUID, not the name, so two collections both called "Work" give two
    // "Show Work" rows that stay distinct.
    for (const auto &collection : state.collections)
        list.push_back(make("collection." + collection.id.toString(), "Show " + collection.name,
                            "Collection", "folder", std::nullopt,
                            AppAction::showCollection(collection.id), std::nullopt));
    // For the theme in use, "Current" takes the place of the credit, in the searchable subtitle
    // too; if no theme has the current id, each shows its credit.
    for (const auto &theme : ThemeCatalog::themes())
        list.push_back(make("theme." + theme.id, "Theme: " + theme.name,
                            theme.id == state.currentThemeID ? "Current" : theme.credit,
                            "paintbrush", std::nullopt, AppAction::setTheme(theme.id),
                            std::nullopt));
    for (const auto mode : {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark})
        list.push_back(fromAction("appearance." + std::string(rawValue(mode)),
                                  AppAction::setAppearanceMode(mode), std::nullopt));
    return list;
}

} // namespace morvane::CommandRegistry
