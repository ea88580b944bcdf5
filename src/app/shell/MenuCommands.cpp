/*
 * Builds the menu entries as plain data and works out which file items are enabled and which clips
 * are recent. Each list is made afresh on every call, in the order its entries are written, with
 * item() and divider() as shorthand for the two kinds of entry. Nothing is stored between calls.
 */
#include "app/shell/MenuCommands.hpp"

#include <algorithm>

namespace morvane::MenuCommands {

namespace {

// The command key is always set, so the two flags only add to it: passing true for shift with
// Qt::Key_C gives command, Shift and C.
Item item(AppAction action, Qt::Key key, bool shift = false, bool control = false)
{
    return {std::move(action), key, true, shift, control};
}

// An empty Item has no action, which is exactly what isDivider() tests.
Item divider()
{
    return {};
}

} // namespace

std::vector<Item> viewItems()
{
    // Unlike the other two lists this one ends with a divider, which sets it apart from whatever a
    // menu adds after it.
    return {
        item(AppAction(AppAction::Case::openPalette), Qt::Key_K),
        divider(),
        item(AppAction::showWorkspace(WorkspaceMode::library), Qt::Key_1, false, true),
        item(AppAction::showWorkspace(WorkspaceMode::sessions), Qt::Key_2, false, true),
        divider(),
        item(AppAction(AppAction::Case::zoomIn), Qt::Key_Plus),
        item(AppAction(AppAction::Case::zoomOut), Qt::Key_Minus),
        item(AppAction(AppAction::Case::resetZoom), Qt::Key_0),
        divider(),
        item(AppAction(AppAction::Case::cycleDisplayMode), Qt::Key_R),
        item(AppAction(AppAction::Case::toggleLibraryPanel), Qt::Key_B),
        item(AppAction::focus(FocusTarget::search), Qt::Key_F),
        divider(),
        item(AppAction(AppAction::Case::previousCollection), Qt::Key_BracketLeft),
        item(AppAction(AppAction::Case::nextCollection), Qt::Key_BracketRight),
        divider(),
    };
}

std::vector<Item> clipItems()
{
    return {
        item(AppAction(AppAction::Case::keepLastClaudeAnswer), Qt::Key_J, true),
        divider(),
        item(AppAction(AppAction::Case::copyClip), Qt::Key_C, true),
        item(AppAction(AppAction::Case::pasteClip), Qt::Key_Return),
        item(AppAction(AppAction::Case::toggleFavorite), Qt::Key_D),
        item(AppAction(AppAction::Case::deleteClip), Qt::Key_Backspace),
        divider(),
        item(AppAction(AppAction::Case::selectAll), Qt::Key_A),
    };
}

std::vector<Item> windowItems()
{
    // Zoom and full screen bypass item() because it would set the command flag; given an action
    // alone, they keep Qt::Key_unknown.
    return {
        item(AppAction(AppAction::Case::minimizeWindow), Qt::Key_M),
        {AppAction(AppAction::Case::zoomWindow)},
        {AppAction(AppAction::Case::toggleFullScreen)},
        divider(),
        item(AppAction(AppAction::Case::closeWindow), Qt::Key_W),
    };
}

FileMenuState fileMenuState(const TextFile *selected, std::size_t openFileCount)
{
    // The values follow the field order of FileMenuState, and the null test must precede
    // hasUnsavedEdits(). With nothing selected and two files open, only canCloseAll is true.
    return {selected != nullptr && selected->hasUnsavedEdits(), selected != nullptr,
            selected != nullptr, openFileCount > 0};
}

std::vector<ClipSummary> recentClips(const std::vector<ClipSummary> &summaries)
{
    // The cap keeps the end iterator inside the list: 4 summaries give 4, 10 give 6. Nothing is
    // sorted here, so the caller's order decides which clips count as recent.
    const auto count = std::min(summaries.size(), recentCount);
    return {summaries.begin(), summaries.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace morvane::MenuCommands
