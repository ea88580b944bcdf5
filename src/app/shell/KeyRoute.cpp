/*
 * Translates a key press and a snapshot of the window's state into at most one command, keeping no
 * state between presses. The modifiers decide the path: an open palette comes first, then presses
 * with the command key, and last the keys that work without it. commandAction() is reached only
 * after control and option have been ruled out. An empty result means the press is not claimed
 * here.
 */
#include "app/shell/KeyRoute.hpp"

namespace morvane::KeyRoute {
namespace {

using Case = AppAction::Case;

// Presses with the command key held, alone or with Shift.
std::optional<AppAction> commandAction(Key key, bool shift, const KeyContext &context)
{
    // Zoom keys are matched before Shift is looked at, so a plus typed as Shift and equals still
    // zooms in.
    switch (key) {
    case Key::equals:
    case Key::keypadPlus:
        return AppAction(Case::zoomIn);
    case Key::minus:
    case Key::keypadMinus:
        return AppAction(Case::zoomOut);
    case Key::digit0:
    case Key::keypad0:
        return AppAction(Case::resetZoom);
    default:
        break;
    }
    // Shifted presses must end here; otherwise Shift with the command key and D would fall through
    // and toggle the favourite.
    if (shift) {
        if (key == Key::c) {
            return AppAction(Case::copyClip);
        }
        return std::nullopt;
    }
    switch (key) {
    case Key::a:
        if (context.focus == FocusTarget::search || context.isEditingText) {
            return std::nullopt;
        }
        if (context.hasSelectedClip && context.displayMode == DisplayMode::document) {
            return AppAction(Case::selectAll);
        }
        return std::nullopt;
    case Key::d:
        return AppAction(Case::toggleFavorite);
    case Key::f:
    case Key::digit1:
        return AppAction::focus(FocusTarget::search);
    case Key::digit2:
        return AppAction::focus(FocusTarget::library);
    case Key::digit3:
        return AppAction::focus(FocusTarget::content);
    case Key::c:
        // Copy is claimed only while everything is selected; otherwise the press is left for the
        // focused view to copy its own selection.
        if (context.isEverythingSelected) {
            return AppAction(Case::copySelection);
        }
        return std::nullopt;
    case Key::b:
        return AppAction(Case::toggleLibraryPanel);
    case Key::r:
        return AppAction(Case::cycleDisplayMode);
    case Key::rightBracket:
        return AppAction(Case::nextCollection);
    case Key::leftBracket:
        return AppAction(Case::previousCollection);
    case Key::returnKey:
        return AppAction(Case::pasteClip);
    case Key::k:
        return AppAction(Case::openPalette);
    case Key::backspace:
        // In a text field this key deletes the word before the cursor.
        if (context.isEditingText) {
            return std::nullopt;
        }
        return AppAction(Case::deleteClip);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<AppAction> action(const KeyPress &press, const KeyContext &context)
{
    // An open palette blocks the whole table, command shortcuts included, except for Escape
    // without modifiers.
    if (context.isPaletteOpen) {
        if (press.key == Key::escape && !press.command && !press.shift && !press.option &&
            !press.control) {
            return AppAction(Case::clearSearch);
        }
        return std::nullopt;
    }
    if (press.command) {
        // commandAction() is not told about control or option, so both are settled first. Without
        // this, command, control and 1 would focus the search field instead of showing the
        // library.
        if (press.control) {
            if (press.shift || press.option) {
                return std::nullopt;
            }
            if (press.key == Key::digit1) {
                return AppAction::showWorkspace(WorkspaceMode::library);
            }
            if (press.key == Key::digit2) {
                return AppAction::showWorkspace(WorkspaceMode::sessions);
            }
            return std::nullopt;
        }
        if (press.option) {
            return std::nullopt;
        }
        return commandAction(press.key, press.shift, context);
    }
    if (press.option || press.control) {
        return std::nullopt;
    }
    switch (press.key) {
    case Key::downArrow:
    case Key::upArrow: {
        const bool down = press.key == Key::downArrow;
        // Arrows step through sections only when the content has the focus and there is more than
        // one; with a single section they still move between clips. Shift makes no difference to
        // arrows or Escape.
        if (context.focus == FocusTarget::content && context.hasMultipleSections) {
            return AppAction(down ? Case::nextSection : Case::previousSection);
        }
        return AppAction(down ? Case::nextClip : Case::previousClip);
    }
    case Key::tab:
        return AppAction(press.shift ? Case::previousFocus : Case::nextFocus);
    case Key::escape:
        // With a query present Escape clears the search; it hides the window only on a press that
        // finds no query.
        return AppAction(context.hasQuery ? Case::clearSearch : Case::hideWindow);
    default:
        return std::nullopt;
    }
}

} // namespace morvane::KeyRoute
