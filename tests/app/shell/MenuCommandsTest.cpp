/*
 * Checks the menus as plain data, without showing one: which file items are enabled, which command
 * and key an item carries, and which clips the tray lists. Several checks reach items by position,
 * so adding or moving a menu item means updating the counts and indexes here.
 */
#include "app/shell/MenuCommands.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Only the buffer depends on the argument. The saved text stays "saved", so "edited" makes the two
// differ and counts as an unsaved edit. Nothing is written at the path.
TextFile file(bool unsaved)
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = "/tmp/notes.md";
    file.displayName = "notes.md";
    file.savedBuffer = "saved";
    file.buffer = unsaved ? "edited" : "saved";
    return file;
}

TEST(MenuCommands, FileItemsFollowTheSelectedFile)
{
    using State = MenuCommands::FileMenuState;
    // The first flag needs unsaved edits, the middle two need a selected file, and the last needs
    // only an open one. So no selected file with 2 open gives false, false, false, true.
    const struct {
        const char *name;
        std::optional<TextFile> selected;
        std::size_t open;
        State expected;
    } cases[] = {
        {"nothing open", std::nullopt, 0, {false, false, false, false}},
        {"a clip selected, files open", std::nullopt, 2, {false, false, false, true}},
        {"a saved file", file(false), 1, {false, true, true, true}},
        {"a file with unsaved edits", file(true), 1, {true, true, true, true}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MenuCommands::fileMenuState(c.selected ? &*c.selected : nullptr, c.open),
                  c.expected)
            << c.name;
    }
}

TEST(MenuCommands, ViewAndClipItemsNameTheirCommandsAndKeys)
{
    const auto view = MenuCommands::viewItems();
    // ASSERT stops the test here on a wrong count, before the indexes below could run past the
    // end.
    ASSERT_EQ(view.size(), 16U);
    EXPECT_EQ(view.front().action, AppAction(AppAction::Case::openPalette));
    EXPECT_TRUE(view.back().isDivider());
    // Ctrl+Meta+1 and 2 switch the workspace; plain Ctrl+1 and 2 stay with the key routing.
    EXPECT_EQ(view[2].action, AppAction::showWorkspace(WorkspaceMode::library));
    EXPECT_TRUE(view[2].command && view[2].control && view[2].key == Qt::Key_1);
    EXPECT_EQ(view[3].action, AppAction::showWorkspace(WorkspaceMode::sessions));
    EXPECT_TRUE(view[3].control);

    const auto clip = MenuCommands::clipItems();
    ASSERT_EQ(clip.size(), 8U);
    EXPECT_EQ(clip[0].action, AppAction(AppAction::Case::keepLastClaudeAnswer));
    EXPECT_TRUE(clip[0].shift && clip[0].key == Qt::Key_J);
    EXPECT_EQ(clip[3].action, AppAction(AppAction::Case::pasteClip));
    EXPECT_EQ(clip[3].key, Qt::Key_Return);
    EXPECT_EQ(clip[5].action, AppAction(AppAction::Case::deleteClip));
    EXPECT_EQ(clip[5].key, Qt::Key_Backspace);
    for (const auto &item : clip) {
        EXPECT_FALSE(item.control);
    }

    // The window commands carry the keys the palette shows for them.
    for (const auto &item : MenuCommands::windowItems()) {
        // Dividers are passed over before the action is dereferenced below.
        if (item.isDivider()) {
            continue;
        }
        const auto label = item.action->shortcutLabel().value_or("");
        // A key must be set exactly when the palette has a label to show; a missing label counts
        // as an empty one.
        EXPECT_EQ(item.key != Qt::Key_unknown, !label.empty()) << item.action->title();
        EXPECT_TRUE(item.key == Qt::Key_unknown || (item.command && !item.shift && !item.control));
    }
}

TEST(MenuCommands, TheTrayListsTheSixNewestClipsNewestFirst)
{
    // One more than the tray takes, so the last, "clip 6", has to fall off. The list is already
    // newest first and keeps its order.
    std::vector<ClipSummary> summaries(7);
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        summaries[i].item.id = Uuid::generate();
        summaries[i].title = "clip " + std::to_string(i);
    }
    const auto recent = MenuCommands::recentClips(summaries);
    ASSERT_EQ(recent.size(), 6U);
    EXPECT_EQ(recent.front().title, "clip 0");
    EXPECT_EQ(recent.back().title, "clip 5");
    EXPECT_TRUE(MenuCommands::recentClips({}).empty());
    // The same clip given twice is listed twice; repeats are not merged.
    EXPECT_EQ(MenuCommands::recentClips({summaries[0], summaries[0]}).size(), 2U);
}

} // namespace
} // namespace morvane
