/*
 * Checks which commands the registry builds from a given state, in what order and with what texts.
 * Each test fills in a state, asks for the full list, changes a field and asks again, so a list is
 * a snapshot that does not follow later changes to the state. Some lists are also passed through
 * the matcher, to show that the texts the registry folds can really be searched.
 */
#include "app/palette/CommandRegistry.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/palette/CommandMatcher.hpp"
#include "core/settings/ThemeCatalog.hpp"

using namespace morvane;

namespace {

// The order counts: the format commands are expected in the same order as this list.
const std::vector<ContentFormat> allFormats{
    ContentFormat::plainText,  ContentFormat::markdown,    ContentFormat::claudeResponse,
    ContentFormat::sourceCode, ContentFormat::shellOutput, ContentFormat::diff,
    ContentFormat::json,       ContentFormat::url,         ContentFormat::image};

CommandRegistry::State paletteState(bool selection)
{
    CommandRegistry::State state;
    state.hasSelection = selection;
    state.currentThemeID = "morvane";
    state.displayModes = {DisplayMode::document, DisplayMode::text, DisplayMode::raw};
    state.formats = allFormats;
    return state;
}

std::vector<std::string> ids(const std::vector<Command> &commands)
{
    std::vector<std::string> out;
    for (const auto &c : commands)
        out.push_back(c.id);
    return out;
}

// The pointer refers into the vector passed in, or is null when the id is absent. When the vector
// is a temporary, the result must be tested or copied within the same expression.
const Command *find(const std::vector<Command> &commands, const std::string &id)
{
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&](const Command &c) { return c.id == id; });
    return it == commands.end() ? nullptr : &*it;
}

} // namespace

TEST(CommandRegistry, OffersClipCommandsOnlyWithASelection)
{
    const auto themes = ThemeCatalog::themes().size();
    auto state = paletteState(false);
    // Two collections share a name on purpose: each still gets its own command, because the id is
    // built from the collection's identifier and not its title.
    state.collections = {{Uuid::generate(), "Work"}, {Uuid::generate(), "Work"}};

    const auto without = CommandRegistry::commands(state);
    // The sum is 27 actions, one command for all clips, two collections, the themes and three
    // appearances. With a selection the actions grow to 36, and three display modes and nine
    // formats are added.
    EXPECT_EQ(without.size(), 27 + 1 + 2 + themes + 3);
    EXPECT_FALSE(find(without, "action.Copy Clip"));
    EXPECT_FALSE(find(without, "display.raw"));
    EXPECT_TRUE(find(without, "collection.all"));

    state.hasSelection = true;
    const auto with = CommandRegistry::commands(state);
    EXPECT_EQ(with.size(), 36 + 3 + 9 + 1 + 2 + themes + 3);
    const auto list = ids(with);
    const auto last = std::find(list.begin(), list.end(), "action.Toggle Full Screen");
    ASSERT_NE(last, list.end());
    // Three display modes and nine formats make twelve entries straight after the last action, so
    // the collections start at offset 13, with the command for all clips first.
    EXPECT_EQ(
        std::vector<std::string>(last + 1, last + 13),
        (std::vector<std::string>{"display.document", "display.text", "display.raw",
                                  "format.plainText", "format.markdown", "format.claudeResponse",
                                  "format.sourceCode", "format.shellOutput", "format.diff",
                                  "format.json", "format.url", "format.image"}));
    EXPECT_EQ(list.back(), "appearance.dark");

    const auto &first = with[static_cast<std::size_t>(last - list.begin()) + 13];
    EXPECT_EQ(first.id, "collection.all");
    EXPECT_EQ(first.title, "Show All Clips");
    EXPECT_EQ(first.subtitle, "Every clip");
    const auto &work = with[static_cast<std::size_t>(last - list.begin()) + 14];
    EXPECT_EQ(work.id, "collection." + state.collections[0].id.toString());
    EXPECT_EQ(work.title, "Show Work");
    EXPECT_EQ(work.subtitle, "Collection");
    EXPECT_EQ(work.action, AppAction::showCollection(state.collections[0].id));
    EXPECT_FALSE(work.aliasHaystack);

    // The selection is still set here, so it is not enough by itself: display commands also need
    // their modes listed in the state.
    state.displayModes.clear();
    state.formats.clear();
    EXPECT_FALSE(find(CommandRegistry::commands(state), "display.text"));
}

TEST(CommandRegistry, FoldsTextsAndFollowsTheState)
{
    auto state = paletteState(true);
    const auto copy = *find(CommandRegistry::commands(state), "action.Copy Clip");
    EXPECT_EQ(copy.haystack, "copy clip");
    EXPECT_EQ(copy.aliasHaystack, "clipboard · duplicate · yank");
    EXPECT_EQ(copy.shortcut, "⌘⇧C");
    EXPECT_EQ(copy.category, AppAction::Category::clip);

    // Builds the list anew on each call, so it sees the latest state, and returns a copy because
    // that list is gone when the call ends.
    const auto monitoring = [&] {
        return *find(CommandRegistry::commands(state), "action.Toggle Clipboard Monitoring");
    };
    EXPECT_EQ(monitoring().subtitle, "Currently watching");
    state.isMonitoringPaused = true;
    EXPECT_EQ(monitoring().subtitle, "Currently paused");
    // The word comes from the subtitle, which changes with the state, so a command can be found by
    // its present condition.
    const auto ranked = CommandMatcher::rank(CommandRegistry::commands(state), "paused");
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked.front().id, "action.Toggle Clipboard Monitoring");

    // This list is made while "morvane" is the current theme and is still used at the end of the
    // test, after the state has moved on to another theme. The current theme has "Current" as its
    // subtitle in place of its credit.
    const auto commands = CommandRegistry::commands(state);
    EXPECT_EQ(find(commands, "theme.morvane")->subtitle, "Current");
    EXPECT_EQ(find(commands, "theme.dracula")->subtitle, "Zeno Rocha");
    EXPECT_TRUE(CommandMatcher::rank(commands, "zeno").size() == 1);
    state.currentThemeID = "dracula";
    EXPECT_TRUE(CommandMatcher::rank(CommandRegistry::commands(state), "zeno").empty())
        << "the current theme's credit is not searchable";

    const auto *dark = find(commands, "appearance.dark");
    EXPECT_EQ(dark->title, "Appearance: Dark");
    EXPECT_FALSE(dark->subtitle);
    EXPECT_EQ(find(commands, "format.shellOutput")->subtitle, "Format");
    EXPECT_EQ(find(commands, "display.raw")->category, AppAction::Category::view);
}
