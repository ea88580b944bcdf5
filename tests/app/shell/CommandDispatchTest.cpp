/*
 * Sends AppActions through AppEnvironment::perform and checks what each one changes. The same
 * command can act differently or not at all depending on state: the kind of selection, an open
 * palette, the workspace mode, installed hooks and the presence of a library model. Effects show
 * up in the fixture library's recorded calls, focus, query and announcements, or in the stored
 * settings.
 */
#include <gtest/gtest.h>

#include "app/shell/ShellFixture.hpp"

namespace morvane::test {
namespace {

using Case = AppAction::Case;

TEST(CommandDispatch, CommandsThatNeedAClipDoNothingWithAFileSelected)
{
    Shell shell;
    auto &env = *shell.environment;
    // A random id is enough, since only the kind of selection decides whether the clip commands
    // run.
    shell.library.currentSelection = LibrarySelection::file(Uuid::generate());
    env.perform(AppAction(Case::deleteClip));
    env.perform(AppAction::setDisplayMode(DisplayMode::raw));
    env.perform(AppAction::setFormat(ContentFormat::json));
    EXPECT_TRUE(shell.library.calls.empty());
    EXPECT_TRUE(shell.library.announcements.empty());

    shell.library.currentSelection = LibrarySelection::clip(Uuid::generate());
    env.perform(AppAction(Case::deleteClip));
    env.perform(AppAction::setFormat(ContentFormat::json));
    // The calls are in the order of the commands, and only the deletion announces itself.
    EXPECT_EQ(shell.library.calls, (std::vector<std::string>{"delete", "setFormat"}));
    EXPECT_EQ(shell.library.announcements, std::vector<std::string>{"Deleted."});
}

TEST(CommandDispatch, ThePaletteOpensOnceAndEscapeClosesItBeforeClearingTheSearch)
{
    Shell shell;
    auto &env = *shell.environment;
    env.perform(AppAction(Case::openPalette));
    // If opening worked as a toggle, this second command would close the palette again.
    env.perform(AppAction(Case::openPalette));
    EXPECT_TRUE(env.isPaletteOpen());
    // The open palette takes the first press, so the fixture's preset query "old" survives it; the
    // second press reaches the search.
    env.perform(AppAction(Case::clearSearch));
    EXPECT_FALSE(env.isPaletteOpen());
    EXPECT_EQ(shell.library.query, "old");
    env.perform(AppAction(Case::clearSearch));
    EXPECT_EQ(shell.library.query, "");
}

TEST(CommandDispatch, MissingHooksAndWindowsMakeTheirCommandsDoNothing)
{
    Shell shell;
    auto &env = *shell.environment;
    // The fixture leaves these hooks and windows unset, so each command has to cope with a missing
    // target without a word.
    for (const auto c :
         {Case::checkForUpdates, Case::openSettings, Case::hideWindow, Case::closeWindow,
          Case::minimizeWindow, Case::zoomWindow, Case::toggleFullScreen}) {
        env.perform(AppAction(c));
    }
    EXPECT_TRUE(shell.library.announcements.empty());
    int checks = 0;
    env.checkForUpdates = [&] { ++checks; };
    env.perform(AppAction(Case::checkForUpdates));
    EXPECT_EQ(checks, 1);

    // Without a library model nothing that needs one runs, and nothing breaks.
    env.setLibrary(nullptr);
    // There is no expectation in the loop: it passes if each command sent returns without a
    // library to work on.
    for (const auto &action : AppAction::primaryCases()) {
        if (!action.is(Case::keepLastClaudeAnswer) && !action.is(Case::toggleMonitoring)) {
            env.perform(action);
        }
    }
}

TEST(CommandDispatch, SettingsCommandsWriteTheSettingsAndApplyTheAppearance)
{
    Shell shell;
    auto &env = *shell.environment;
    std::vector<std::string> applied;
    // Records each application of the appearance, so a setting that is stored but not applied
    // would show as a missing entry.
    env.appearanceApplier = [&](AppearanceMode mode, const MorvaneTheme &theme) {
        applied.push_back(std::string(rawValue(mode)) + " " + theme.id);
    };
    env.perform(AppAction::setAppearanceMode(AppearanceMode::dark));
    env.perform(AppAction::setTheme("unknown-theme"));
    EXPECT_EQ(shell.settings().appearance(), AppearanceMode::dark);
    // The id is stored as given, even though no theme is known by it, and the appearance is still
    // applied.
    EXPECT_EQ(shell.settings().themeID(), "unknown-theme");
    ASSERT_EQ(applied.size(), 2u);

    // Read first, so the check holds whichever default the panel has.
    const bool panel = shell.settings().showsLibraryPanel();
    env.perform(AppAction(Case::toggleLibraryPanel));
    EXPECT_EQ(shell.settings().showsLibraryPanel(), !panel);
    env.perform(AppAction::showWorkspace(WorkspaceMode::sessions));
    EXPECT_EQ(shell.settings().workspaceMode(), WorkspaceMode::sessions);
}

TEST(CommandDispatch, FocusMovesThroughTheAvailablePanes)
{
    Shell shell;
    auto &env = *shell.environment;
    // With the panel hidden and a single section, moving on from the search finds no other pane
    // and ends where it began.
    shell.settings().setShowsLibraryPanel(false);
    shell.library.sections = 1;
    shell.library.currentFocus = FocusTarget::search;
    env.perform(AppAction(Case::nextFocus));
    EXPECT_EQ(shell.library.currentFocus, FocusTarget::search);

    shell.settings().setShowsLibraryPanel(true);
    shell.library.sections = 3;
    // With all panes available, one step back from the search lands on the content.
    env.perform(AppAction(Case::previousFocus));
    EXPECT_EQ(shell.library.currentFocus, FocusTarget::content);
    env.perform(AppAction::focus(FocusTarget::library));
    EXPECT_EQ(shell.library.currentFocus, FocusTarget::library);
}

TEST(CommandDispatch, TextZoomStepsAndSaysSoOnlyWhenItChanges)
{
    Shell shell;
    auto &env = *shell.environment;
    auto &said = shell.library.announcements;
    shell.settings().setTextScale(TextScale::standard());
    env.perform(AppAction(Case::zoomIn));
    EXPECT_EQ(shell.settings().textScale().multiplier(), 1.15);
    EXPECT_EQ(said.back(), "Text size 115%.");

    // 7 is the largest step and 0 the smallest: zooming past either end changes nothing and says
    // nothing.
    shell.settings().setTextScale(TextScale{7});
    said.clear();
    env.perform(AppAction(Case::zoomIn));
    env.perform(AppAction(Case::resetZoom));
    env.perform(AppAction(Case::resetZoom));
    // Three commands, one message: the zoom is already at its end, the first reset changes the
    // size, and the second finds it standard.
    EXPECT_EQ(said, std::vector<std::string>{"Text size 100%."});
    shell.settings().setTextScale(TextScale{0});
    env.perform(AppAction(Case::zoomOut));
    EXPECT_EQ(said.size(), 1u);
}

TEST(CommandDispatch, DashboardZoomSnapsToTheNearestStep)
{
    Shell shell;
    auto &env = *shell.environment;
    auto &said = shell.library.announcements;
    // In this workspace the zoom commands act on the dashboard size and not on the text size.
    shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    const auto textScale = shell.settings().textScale();

    struct Row {
        double from;
        Case command;
        double to;
        // Empty when the command is expected to stay silent.
        std::optional<std::string> message;
    };
    // A size between steps is first matched to a step, then moved. 0.95 lies 0.05 from both 0.9
    // and 1.0, counts as 0.9, and one step in gives 1.0. At the ends, 1.6 and 0.85, nothing
    // changes and nothing is said. Unlike the text reset, a dashboard reset at 1.0 still announces
    // its size.
    const Row table[] = {
        {1.6, Case::zoomIn, 1.6, std::nullopt},
        {1.0, Case::zoomOut, 0.9, "Dashboard size 90%."},
        {1.1, Case::zoomIn, 1.25, "Dashboard size 125%."},
        {0.95, Case::zoomIn, 1.0, "Dashboard size 100%."}, // 0.9 is nearer on a tie
        {0.85, Case::zoomOut, 0.85, std::nullopt},
        {1.4, Case::resetZoom, 1.0, "Dashboard size 100%."},
        {1.0, Case::resetZoom, 1.0, "Dashboard size 100%."},
    };
    for (const auto &row : table) {
        said.clear();
        shell.settings().setSessionsZoom(row.from);
        env.perform(AppAction(row.command));
        EXPECT_DOUBLE_EQ(shell.settings().sessionsZoom(), row.to) << row.from;
        // Turns an empty list into an empty optional, so silence and wording are checked in one
        // comparison. It relies on the list being cleared for each row.
        EXPECT_EQ(said.empty() ? std::nullopt : std::optional(said.back()), row.message)
            << row.from;
    }
    // None of the dashboard commands may leak into the text size.
    EXPECT_EQ(shell.settings().textScale(), textScale);
}

} // namespace
} // namespace morvane::test
