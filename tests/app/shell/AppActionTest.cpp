/*
 * Pins down what the application's commands show and how they compare. An AppAction is a case
 * plus, for some cases, a value such as a theme or a collection; title, symbol, shortcut, category
 * and search aliases are derived from the two. primaryCases() supplies the list for the command
 * palette, and equality and hashing must take in the value as well as the case. The last test
 * covers FocusCycle, which works out the pane that takes the focus next from the panes that are
 * available.
 */
#include "app/shell/AppAction.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace morvane {
namespace {

using Case = AppAction::Case;

TEST(AppAction, EveryCaseHasAPresentationAndTheValueCasesFollowTheirValue)
{
    // One expected presentation. A shortcut of nullopt means that no label is shown, and
    // firstAlias pins which alias comes first, so reordering the aliases can break a row.
    struct Row {
        AppAction action;
        std::string title;
        std::string_view symbol;
        std::optional<std::string_view> shortcut;
        AppAction::Category category;
        std::string_view firstAlias;
    };
    using C = AppAction::Category;
    // Some values change the presentation and some do not. A collection id turns "Show All Clips"
    // into "Show Collection", and only the search target has a focus shortcut, but a theme is
    // titled "Theme" whatever its id, even an empty one. The label for Zoom Out uses the real
    // minus sign, U+2212, so a plain hyphen would not match.
    const Row table[] = {
        {AppAction(Case::nextClip), "Next Clip", "arrow.down", std::nullopt, C::navigation, "down"},
        {AppAction(Case::copyClip), "Copy Clip", "doc.on.doc", "⌘⇧C", C::clip, "clipboard"},
        {AppAction(Case::pasteClip), "Paste Into Previous App", "arrow.down.doc", "⌘↩", C::clip,
         "insert"},
        {AppAction(Case::toggleFavorite), "Toggle Favourite", "star", "⌘D", C::clip, "star"},
        {AppAction(Case::deleteClip), "Delete Clip", "trash", "⌘⌫", C::clip, "remove"},
        {AppAction::setDisplayMode(DisplayMode::raw), "Show as Raw", "doc.plaintext", std::nullopt,
         C::view, "render"},
        {AppAction::setFormat(ContentFormat::claudeResponse), "Treat as AI response", "sparkle",
         std::nullopt, C::clip, "type"},
        {AppAction::setFormat(ContentFormat::shellOutput), "Treat as Terminal", "apple.terminal",
         std::nullopt, C::clip, "type"},
        {AppAction::showCollection(std::nullopt), "Show All Clips", "folder", std::nullopt,
         C::collections, "folder"},
        {AppAction::showCollection(Uuid::generate()), "Show Collection", "folder", std::nullopt,
         C::collections, "folder"},
        {AppAction(Case::zoomOut), "Zoom Out", "minus.magnifyingglass", "⌘\u2212", C::view,
         "resize smaller"},
        {AppAction(Case::resetZoom), "Actual Size", "1.magnifyingglass", "⌘0", C::view,
         "resize reset"},
        {AppAction::showWorkspace(WorkspaceMode::library), "Show Library", "square.stack", "⌃⌘1",
         C::view, "clips"},
        {AppAction::showWorkspace(WorkspaceMode::sessions), "Show Sessions", "circle.dotted", "⌃⌘2",
         C::view, "claude"},
        {AppAction::focus(FocusTarget::search), "Focus Search", "scope", "⌘F", C::navigation,
         "find"},
        {AppAction::focus(FocusTarget::library), "Focus Library", "scope", std::nullopt,
         C::navigation, "list"},
        {AppAction::focus(FocusTarget::content), "Focus Content", "scope", std::nullopt,
         C::navigation, "document"},
        {AppAction(Case::previousFocus), "Focus Previous Pane", "scope", "⇧⇥", C::navigation,
         "tab"},
        {AppAction::setTheme("tokyoNight"), "Theme", "paintbrush", std::nullopt, C::appearance,
         "colours"},
        {AppAction::setTheme(""), "Theme", "paintbrush", std::nullopt, C::appearance, "colours"},
        {AppAction::setAppearanceMode(AppearanceMode::system), "Appearance: Match system",
         "circle.lefthalf.filled", std::nullopt, C::appearance, "dark mode"},
        {AppAction::setAppearanceMode(AppearanceMode::dark), "Appearance: Dark", "moon",
         std::nullopt, C::appearance, "dark mode"},
        {AppAction(Case::keepLastClaudeAnswer), "Keep Claude's Last Answer", "sparkle", "⌘⇧J",
         C::app, "claude"},
        {AppAction(Case::openSettings), "Settings", "gearshape", "⌘,", C::app, "preferences"},
        {AppAction(Case::hideWindow), "Hide Morvane", "eye.slash", std::nullopt, C::app, "dismiss"},
        {AppAction(Case::minimizeWindow), "Minimise Window", "minus", "⌘M", C::window,
         "hide window"},
        {AppAction(Case::toggleFullScreen), "Toggle Full Screen",
         "arrow.up.left.and.arrow.down.right.rectangle", std::nullopt, C::window, "fullscreen"},
    };
    for (const auto &row : table) {
        // The title says which row failed, since the checks themselves are the same for all of
        // them.
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.action.title(), row.title);
        EXPECT_EQ(row.action.symbolName(), row.symbol);
        EXPECT_EQ(row.action.shortcutLabel(), row.shortcut);
        EXPECT_EQ(row.action.category(), row.category);
        // This has to stop the test, because front() on an empty list is undefined.
        ASSERT_FALSE(row.action.aliases().empty());
        EXPECT_EQ(row.action.aliases().front(), row.firstAlias);
    }
    // Every case, valued or not, is presentable.
    for (std::size_t i = 0; i < AppAction::caseCount; ++i) {
        // The cast needs the cases to be numbered from 0 to caseCount - 1 without gaps. Cases that
        // normally carry a value are built without one here and must still have a title, a symbol
        // and an alias.
        const AppAction action(static_cast<Case>(i));
        EXPECT_FALSE(action.title().empty()) << i;
        EXPECT_FALSE(action.symbolName().empty()) << i;
        EXPECT_FALSE(action.aliases().empty()) << i;
    }
    // For this case the whole list is compared, so both the words and their order are fixed.
    const auto zoomIn = AppAction(Case::zoomIn).aliases();
    EXPECT_EQ(std::vector<std::string_view>(zoomIn.begin(), zoomIn.end()),
              (std::vector<std::string_view>{"resize bigger", "text size", "larger", "font size",
                                             "scale up", "magnify"}));
}

TEST(AppAction, ThePaletteListsEveryValuelessCommandWithWorkspacesAndFocusSpeltOut)
{
    const auto &primary = AppAction::primaryCases();
    // The size must be right before the indexes below are read. Adding or removing a listed
    // command changes this number and moves the entries after it.
    ASSERT_EQ(primary.size(), 36u);
    EXPECT_EQ(primary[0], AppAction(Case::nextClip));
    EXPECT_EQ(primary[1], AppAction(Case::previousClip));
    EXPECT_EQ(primary[2], AppAction(Case::nextSection));
    EXPECT_EQ(primary[16], AppAction(Case::resetZoom));
    // Workspaces and focus targets take a value too, but they have few choices, so one entry is
    // listed for each: indexes 17 and 18 for the workspaces, 19 to 21 for the panes.
    EXPECT_EQ(primary[17], AppAction::showWorkspace(WorkspaceMode::library));
    EXPECT_EQ(primary[18], AppAction::showWorkspace(WorkspaceMode::sessions));
    EXPECT_EQ(primary[19], AppAction::focus(FocusTarget::search));
    EXPECT_EQ(primary[21], AppAction::focus(FocusTarget::content));
    EXPECT_EQ(primary[26], AppAction(Case::keepLastClaudeAnswer));
    EXPECT_EQ(primary[32], AppAction(Case::closeWindow));
    EXPECT_EQ(primary[35], AppAction(Case::toggleFullScreen));
    for (const auto &action : primary) {
        // These five cases need a value that the plain list cannot supply, so none of them may
        // appear in it.
        EXPECT_FALSE(action.is(Case::setDisplayMode) || action.is(Case::setFormat) ||
                     action.is(Case::showCollection) || action.is(Case::setTheme) ||
                     action.is(Case::setAppearanceMode))
            << action.title();
    }
    // The same list object comes back on a second call, so a reference to it stays good and the
    // list is not built again.
    EXPECT_EQ(&AppAction::primaryCases(), &primary);
}

TEST(AppAction, ActionsAreEqualByCaseAndValue)
{
    const auto id = Uuid::generate();
    EXPECT_EQ(AppAction::showCollection(id), AppAction::showCollection(id));
    // No collection is a value of its own, equal to itself but different from any id.
    EXPECT_NE(AppAction::showCollection(id), AppAction::showCollection(std::nullopt));
    EXPECT_EQ(AppAction::showCollection(std::nullopt), AppAction::showCollection(std::nullopt));
    EXPECT_NE(AppAction::setTheme("a"), AppAction::setTheme("b"));
    EXPECT_NE(AppAction(Case::zoomIn), AppAction(Case::zoomOut));
    EXPECT_EQ(AppAction::focus(FocusTarget::search).focusTarget(), FocusTarget::search);

    // The set works only if equal actions have equal hashes, which is what the repeated insert
    // below tests.
    std::unordered_set<AppAction> set(AppAction::primaryCases().begin(),
                                      AppAction::primaryCases().end());
    set.insert(AppAction::showCollection(id));
    set.insert(AppAction::showCollection(id));
    set.insert(AppAction::showCollection(std::nullopt));
    set.insert(AppAction::setTheme("light"));
    // 36 primary actions, one for the id inserted twice, one for no collection and one for the
    // theme make 39.
    EXPECT_EQ(set.size(), 39u);
    EXPECT_TRUE(set.contains(AppAction::focus(FocusTarget::library)));
    // Another theme is in the set, so this fails if equality looks at the case alone.
    EXPECT_FALSE(set.contains(AppAction::setTheme("dark")));
}

TEST(AppAction, CategoriesAndFocusTargetsComeOnlyFromTheirExactRawValue)
{
    EXPECT_EQ(fromRawValue<AppAction::Category>("navigation"), AppAction::Category::navigation);
    // The match is case-sensitive, and an unknown text gives nullopt, not a default category.
    EXPECT_EQ(fromRawValue<AppAction::Category>("Navigation"), std::nullopt);
    EXPECT_EQ(fromRawValue<FocusTarget>("content"), FocusTarget::content);
    EXPECT_EQ(fromRawValue<FocusTarget>("Content"), std::nullopt);
    EXPECT_EQ(allCases<AppAction::Category>().size(), 7u);
    // The first target matters because search is also where the focus cycle starts.
    EXPECT_EQ(allCases<FocusTarget>().front(), FocusTarget::search);
}

TEST(FocusCycle, StepsThroughTheAvailablePanesAndWraps)
{
    using F = FocusTarget;
    // The two flags after forward tell whether the library and content panes are available. Search
    // has no flag, as it can be reached at any time.
    struct Row {
        F from;
        bool forward, library, content;
        F expected;
    };
    // The full order is search, library, content, and back to search. A pane that is not available
    // is skipped: without the library, forward from search goes straight to content. Starting from
    // a pane that has dropped out leads to search.
    const Row table[] = {
        {F::search, true, true, true, F::library},
        {F::library, true, true, true, F::content},
        {F::content, true, true, true, F::search},
        {F::search, false, true, true, F::content},
        {F::content, false, true, true, F::library},
        {F::library, true, false, true, F::search}, // not in the cycle now
        {F::search, true, false, true, F::content},
        {F::search, true, true, false, F::library},
        {F::library, true, true, false, F::search},
        {F::library, false, true, false, F::search},
    };
    for (const auto &row : table) {
        // On failure the message shows the starting pane followed by the three flags as 0 or 1.
        EXPECT_EQ(FocusCycle::next(row.from, row.forward, row.library, row.content), row.expected)
            << rawValue(row.from) << row.forward << row.library << row.content;
    }
    // With both other panes gone only search is left, so it is the answer from any pane in either
    // direction, and from search itself.
    for (const auto from : allCases<F>()) {
        for (const bool forward : {true, false}) {
            EXPECT_EQ(FocusCycle::next(from, forward, false, false), F::search);
        }
    }
}

} // namespace
} // namespace morvane
