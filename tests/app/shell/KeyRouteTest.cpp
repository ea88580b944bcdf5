/*
 * Checks how a key press and the state of the window together choose a command. The small builders
 * make presses and contexts, the table pairs them with the expected command, and one loop sends
 * every row through KeyRoute::action. The rows share no changing state, so their order does not
 * matter and a new case is one more row.
 */
#include "app/shell/KeyRoute.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Case = AppAction::Case;

// Looks for each modifier name inside the text, so order and separators do not matter: "cmd ctrl
// opt" sets command, control and option and leaves shift off. A misspelled name sets nothing and
// gives no error, so the row would then test a different press.
KeyPress press(Key key, std::string_view modifiers = "")
{
    KeyPress p{key};
    p.command = modifiers.find("cmd") != std::string_view::npos;
    p.shift = modifiers.find("shift") != std::string_view::npos;
    p.option = modifiers.find("opt") != std::string_view::npos;
    p.control = modifiers.find("ctrl") != std::string_view::npos;
    return p;
}

struct Row {
    const char *name;
    KeyPress press;
    KeyContext context;
    // Empty means that the route must give no command for this press; it does not mean that the
    // row goes unchecked.
    std::optional<AppAction> expected;
};

// Sets only the one flag, so a palette row that differs from its plain counterpart differs because
// of the palette.
KeyContext palette()
{
    KeyContext c;
    c.isPaletteOpen = true;
    return c;
}

// Leaves hasMultipleSections at its default, which is why Down in this context expects the next
// clip.
KeyContext documentClip(FocusTarget focus)
{
    KeyContext c;
    c.focus = focus;
    c.hasSelectedClip = true;
    c.displayMode = DisplayMode::document;
    return c;
}

TEST(KeyRoute, TheTableMapsPressesToCommands)
{
    const KeyContext plain;
    // Differs from documentClip by one flag, and that flag turns Down from the next clip into the
    // next section.
    KeyContext sections = documentClip(FocusTarget::content);
    sections.hasMultipleSections = true;
    KeyContext everything = plain;
    everything.isEverythingSelected = true;
    KeyContext query = plain;
    query.hasQuery = true;
    // The same clip and focus as the document case with only the display mode changed, so Cmd+A
    // selecting nothing here comes from the raw mode.
    KeyContext rawClip = documentClip(FocusTarget::content);
    rawClip.displayMode = DisplayMode::raw;
    // Content has the focus but no clip is marked as selected, which stands for a file being
    // shown.
    KeyContext fileShown = plain;
    fileShown.focus = FocusTarget::content;
    // Sets the editing flag besides the focus. Cmd+A and Cmd+Backspace then give no command, while
    // Down still moves to the next clip.
    KeyContext searching = plain;
    searching.focus = FocusTarget::search;
    searching.isEditingText = true;

    // With the palette open, Escape counts only without modifiers; the other presses listed give
    // nothing. Modifiers have to match: Ctrl+Cmd+1 shows the library, but adding Option or Shift
    // gives no command. Zooming in takes Cmd+= with and without Shift, because plus shares that
    // key on many keyboards. Escape depends on the query: with one it clears the search, without
    // one it hides the window. Down moves by section only when the content has the focus and there
    // are several sections.
    const Row table[] = {
        {"palette escape", press(Key::escape), palette(), AppAction(Case::clearSearch)},
        {"palette shift escape", press(Key::escape, "shift"), palette(), std::nullopt},
        {"palette cmd escape", press(Key::escape, "cmd"), palette(), std::nullopt},
        {"palette arrow", press(Key::downArrow), palette(), std::nullopt},
        {"palette tab", press(Key::tab), palette(), std::nullopt},
        {"palette cmd k", press(Key::k, "cmd"), palette(), std::nullopt},
        {"ctrl cmd 1", press(Key::digit1, "cmd ctrl"), plain,
         AppAction::showWorkspace(WorkspaceMode::library)},
        {"ctrl cmd 2", press(Key::digit2, "cmd ctrl"), plain,
         AppAction::showWorkspace(WorkspaceMode::sessions)},
        {"ctrl opt cmd 1", press(Key::digit1, "cmd ctrl opt"), plain, std::nullopt},
        {"ctrl shift cmd 2", press(Key::digit2, "cmd ctrl shift"), plain, std::nullopt},
        {"opt cmd k", press(Key::k, "cmd opt"), plain, std::nullopt},
        {"cmd =", press(Key::equals, "cmd"), plain, AppAction(Case::zoomIn)},
        {"cmd shift =", press(Key::equals, "cmd shift"), plain, AppAction(Case::zoomIn)},
        {"cmd keypad +", press(Key::keypadPlus, "cmd"), plain, AppAction(Case::zoomIn)},
        {"cmd -", press(Key::minus, "cmd"), plain, AppAction(Case::zoomOut)},
        {"cmd 0", press(Key::digit0, "cmd"), plain, AppAction(Case::resetZoom)},
        {"cmd keypad 0", press(Key::keypad0, "cmd"), plain, AppAction(Case::resetZoom)},
        {"cmd shift c", press(Key::c, "cmd shift"), plain, AppAction(Case::copyClip)},
        {"cmd shift d", press(Key::d, "cmd shift"), plain, std::nullopt},
        {"cmd a in search", press(Key::a, "cmd"), documentClip(FocusTarget::search), std::nullopt},
        {"cmd a on document", press(Key::a, "cmd"), documentClip(FocusTarget::content),
         AppAction(Case::selectAll)},
        {"cmd a on raw clip", press(Key::a, "cmd"), rawClip, std::nullopt},
        {"cmd a on file", press(Key::a, "cmd"), fileShown, std::nullopt},
        {"cmd c selected", press(Key::c, "cmd"), everything, AppAction(Case::copySelection)},
        {"cmd c", press(Key::c, "cmd"), plain, std::nullopt},
        {"cmd d", press(Key::d, "cmd"), plain, AppAction(Case::toggleFavorite)},
        {"cmd f", press(Key::f, "cmd"), plain, AppAction::focus(FocusTarget::search)},
        {"cmd 3", press(Key::digit3, "cmd"), plain, AppAction::focus(FocusTarget::content)},
        {"cmd ]", press(Key::rightBracket, "cmd"), plain, AppAction(Case::nextCollection)},
        {"cmd return", press(Key::returnKey, "cmd"), plain, AppAction(Case::pasteClip)},
        {"cmd backspace", press(Key::backspace, "cmd"), plain, AppAction(Case::deleteClip)},
        {"cmd backspace in a text field", press(Key::backspace, "cmd"), searching, std::nullopt},
        {"cmd a in a text field", press(Key::a, "cmd"), searching, std::nullopt},
        {"cmd v", press(Key::v, "cmd"), plain, std::nullopt},
        {"down on sections", press(Key::downArrow), sections, AppAction(Case::nextSection)},
        {"shift down on sections", press(Key::downArrow, "shift"), sections,
         AppAction(Case::nextSection)},
        {"up on sections", press(Key::upArrow), sections, AppAction(Case::previousSection)},
        {"down on one section", press(Key::downArrow), documentClip(FocusTarget::content),
         AppAction(Case::nextClip)},
        {"down on the library", press(Key::downArrow), documentClip(FocusTarget::library),
         AppAction(Case::nextClip)},
        {"down while searching", press(Key::downArrow), searching, AppAction(Case::nextClip)},
        {"tab", press(Key::tab), plain, AppAction(Case::nextFocus)},
        {"shift tab", press(Key::tab, "shift"), plain, AppAction(Case::previousFocus)},
        {"escape with query", press(Key::escape), query, AppAction(Case::clearSearch)},
        {"escape", press(Key::escape), plain, AppAction(Case::hideWindow)},
        {"opt down", press(Key::downArrow, "opt"), plain, std::nullopt},
        {"ctrl tab", press(Key::tab, "ctrl"), plain, std::nullopt},
        {"plain letter", press(Key::a), plain, std::nullopt},
        {"return", press(Key::returnKey), plain, std::nullopt},
    };
    // EXPECT and not ASSERT, so one wrong row does not hide those after it; the name tells which
    // row failed.
    for (const auto &row : table) {
        EXPECT_EQ(KeyRoute::action(row.press, row.context), row.expected) << row.name;
    }
}

} // namespace
} // namespace morvane
