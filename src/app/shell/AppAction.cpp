/*
 * Describes the commands the program offers and the order in which focus moves between panes. An
 * action is a case plus, for some cases, a value; its title, symbol, shortcut label, aliases and
 * category start from one table row per case, and the value overrides them where it matters.
 * Factories pair a case with its value, and typed accessors read the value back with a fallback.
 * primaryCases walks the cases by number, as the table does, so both depend on the numbering of
 * the enum.
 */
#include "app/shell/AppAction.hpp"

#include <type_traits>

namespace morvane {

namespace {

using Aliases = std::span<const std::string_view>;
using Category = AppAction::Category;

// The fixed part of an action's description. A row that leaves its title or symbol empty needs a
// branch in title() or symbolName(), or the action shows up blank.
struct Row {
    Category category;
    std::string_view title;  // empty where the value decides
    std::string_view symbol; // empty where the value decides
    // Text for display. The rows of showWorkspace and focus leave it empty because shortcutLabel()
    // chooses by value.
    std::string_view shortcut;
    Aliases aliases;
};

// Holds an alias list with its length in the type; Row refers to it through a span, so lists of
// different lengths fit the same field.
template <std::size_t N> struct Words {
    std::array<std::string_view, N> words;
};
// Takes the length from the number of arguments, so Words{"down", "forward"} is a Words<2> and a
// list can grow without a count to update.
template <typename... T> Words(T...) -> Words<sizeof...(T)>;

// Each alias list lives for the whole run, so rows can hand out spans of it.
constexpr Words nextClipWords{"down", "forward"};
constexpr Words previousClipWords{"up", "back"};
constexpr Words nextSectionWords{"scroll down", "jump", "heading"};
constexpr Words previousSectionWords{"scroll up", "jump", "heading"};
constexpr Words copyClipWords{"clipboard", "duplicate", "yank"};
constexpr Words pasteClipWords{"insert", "send", "put"};
constexpr Words favouriteWords{"star", "pin", "bookmark", "save"};
constexpr Words deleteClipWords{"remove", "trash", "discard", "forget"};
constexpr Words cycleDisplayWords{"render",   "view as",    "raw",
                                  "markdown", "plain text", "toggle view"};
constexpr Words setDisplayWords{"render", "view as", "show as"};
constexpr Words setFormatWords{"type", "kind", "reclassify", "detect"};
constexpr Words selectAllWords{"highlight everything", "whole document"};
constexpr Words copySelectionWords{"clipboard", "selection"};
constexpr Words libraryPanelWords{"sidebar", "list", "hide panel", "show panel", "drawer"};
constexpr Words collectionWords{"folder", "group", "tag"};
constexpr Words showCollectionWords{"folder", "group", "tag", "filter"};
constexpr Words zoomInWords{"resize bigger", "text size", "larger",
                            "font size",     "scale up",  "magnify"};
constexpr Words zoomOutWords{"resize smaller", "text size", "shrink", "font size", "scale down"};
constexpr Words resetZoomWords{"resize reset", "default size", "100%", "normal size"};
constexpr Words libraryWorkspaceWords{"clips", "clipboard", "history", "switch"};
constexpr Words sessionsWorkspaceWords{"claude", "observability", "dashboard", "context", "switch"};
constexpr Words focusSearchWords{"find", "filter", "look up", "query"};
constexpr Words focusLibraryWords{"list", "sidebar", "clips"};
constexpr Words focusContentWords{"document", "reader", "body"};
constexpr Words focusStepWords{"tab", "switch pane", "move focus"};
constexpr Words paletteWords{"commands", "actions", "everything", "search"};
constexpr Words clearSearchWords{"reset search", "cancel", "clear query"};
constexpr Words themeWords{"colours", "colors", "palette", "skin", "appearance"};
constexpr Words appearanceWords{"dark mode", "light mode", "colours", "colors"};
constexpr Words keepAnswerWords{"claude", "last answer", "transcript", "session",
                                "grab",   "capture",     "copy claude"};
constexpr Words settingsWords{"preferences", "options", "config", "configure"};
constexpr Words updatesWords{"upgrade", "new version", "download update"};
constexpr Words monitoringWords{"pause", "resume", "watch clipboard", "record", "stop"};
constexpr Words clearLibraryWords{"erase", "wipe", "empty", "delete all", "reset"};
constexpr Words hideWords{"dismiss", "close morvane", "get out of the way"};
constexpr Words closeWords{"dismiss window", "shut"};
constexpr Words minimiseWords{"hide window", "dock"};
constexpr Words zoomWindowWords{"maximise", "maximize", "resize window", "fill"};
constexpr Words fullScreenWords{"fullscreen", "full screen", "maximise", "maximize"};
// For the rows of showWorkspace and focus, whose aliases come from the value in aliases() instead.
constexpr std::array<std::string_view, 0> noWords{};

// One row per case, in declaration order.
const std::array<Row, AppAction::caseCount> &rows()
{
    // Too many rows fail to compile, but a missing one does not: the rows after the gap move up
    // one place and describe the wrong case, and the last is left blank.
    static const std::array<Row, AppAction::caseCount> table{{
        {Category::navigation, "Next Clip", "arrow.down", "", nextClipWords.words},
        {Category::navigation, "Previous Clip", "arrow.up", "", previousClipWords.words},
        {Category::navigation, "Next Section", "arrow.down", "", nextSectionWords.words},
        {Category::navigation, "Previous Section", "arrow.up", "", previousSectionWords.words},
        {Category::clip, "Copy Clip", "doc.on.doc", "⌘⇧C", copyClipWords.words},
        {Category::clip, "Paste Into Previous App", "arrow.down.doc", "⌘↩", pasteClipWords.words},
        {Category::clip, "Toggle Favourite", "star", "⌘D", favouriteWords.words},
        {Category::clip, "Delete Clip", "trash", "⌘⌫", deleteClipWords.words},
        {Category::view, "Cycle Display Mode", "arrow.triangle.2.circlepath", "⌘R",
         cycleDisplayWords.words},
        {Category::view, "", "doc.plaintext", "", setDisplayWords.words},
        {Category::clip, "", "", "", setFormatWords.words},
        {Category::clip, "Select All", "selection.pin.in.out", "⌘A", selectAllWords.words},
        {Category::clip, "Copy Selection", "doc.on.doc", "", copySelectionWords.words},
        {Category::view, "Toggle Library Panel", "sidebar.right", "⌘B", libraryPanelWords.words},
        {Category::collections, "Next Collection", "folder", "⌘]", collectionWords.words},
        {Category::collections, "Previous Collection", "folder", "⌘[", collectionWords.words},
        {Category::collections, "", "folder", "", showCollectionWords.words},
        {Category::view, "Zoom In", "plus.magnifyingglass", "⌘+", zoomInWords.words},
        {Category::view, "Zoom Out", "minus.magnifyingglass", "⌘−", zoomOutWords.words},
        {Category::view, "Actual Size", "1.magnifyingglass", "⌘0", resetZoomWords.words},
        {Category::view, "", "", "", noWords},
        {Category::navigation, "", "scope", "", noWords},
        {Category::navigation, "Focus Next Pane", "scope", "⇥", focusStepWords.words},
        {Category::navigation, "Focus Previous Pane", "scope", "⇧⇥", focusStepWords.words},
        {Category::app, "Command Palette", "command", "⌘K", paletteWords.words},
        {Category::navigation, "Clear Search", "xmark.circle", "", clearSearchWords.words},
        {Category::appearance, "Theme", "paintbrush", "", themeWords.words},
        {Category::appearance, "", "", "", appearanceWords.words},
        {Category::app, "Keep Claude's Last Answer", "sparkle", "⌘⇧J", keepAnswerWords.words},
        {Category::app, "Settings", "gearshape", "⌘,", settingsWords.words},
        {Category::app, "Check for Updates", "arrow.triangle.2.circlepath.circle", "",
         updatesWords.words},
        {Category::app, "Toggle Clipboard Monitoring", "record.circle", "", monitoringWords.words},
        {Category::app, "Clear Library", "trash.slash", "", clearLibraryWords.words},
        {Category::app, "Hide Morvane", "eye.slash", "", hideWords.words},
        {Category::window, "Close Window", "xmark", "⌘W", closeWords.words},
        {Category::window, "Minimise Window", "minus", "⌘M", minimiseWords.words},
        {Category::window, "Zoom Window", "arrow.up.left.and.arrow.down.right", "",
         zoomWindowWords.words},
        {Category::window, "Toggle Full Screen", "arrow.up.left.and.arrow.down.right.rectangle", "",
         fullScreenWords.words},
    }};
    return table;
}

// Uses the case's number as the index with no range check, so the cases must count from 0 without
// gaps in the same order as the rows.
const Row &rowOf(AppAction::Case c)
{
    return rows()[static_cast<std::size_t>(c)];
}

// Reads the variant by type. If it holds another type, get_if gives null and the fallback is
// returned, so asking an action for a value it does not carry does not throw.
template <typename T> T valueOr(const auto &value, T fallback)
{
    if (const auto *held = std::get_if<T>(&value)) {
        return *held;
    }
    return fallback;
}

// Mixes shifted copies of the seed with the value, so the result depends on both. Overflow wraps,
// which is well defined for unsigned numbers.
void combine(std::size_t &seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

// Builds the ring of panes available now, finds the current one and moves one place, wrapping at
// both ends. Search is always in the ring, so there is a valid answer even with no other pane.
FocusTarget FocusCycle::next(FocusTarget from, bool forward, bool libraryAvailable,
                             bool contentAvailable)
{
    // The order of insertion is the order of focus: search, library, content. With the library
    // unavailable, forward from search goes straight to content.
    std::vector<FocusTarget> cycle{FocusTarget::search};
    if (libraryAvailable) {
        cycle.push_back(FocusTarget::library);
    }
    if (contentAvailable) {
        cycle.push_back(FocusTarget::content);
    }
    const auto count = static_cast<long>(cycle.size());
    if (count < 2) {
        return FocusTarget::search;
    }
    long index = 0;
    while (index < count && cycle[static_cast<std::size_t>(index)] != from) {
        ++index;
    }
    // The pane that had focus is no longer available, so there is no place to step from; both
    // directions restart at search.
    if (index == count) {
        return cycle.front();
    }
    const long step = forward ? 1 : -1;
    // Adding count keeps the left side from going negative, since the remainder of a negative
    // number is negative in C++. Backward from search with three panes gives (0 - 1 + 3) % 3 = 2,
    // the content pane.
    return cycle[static_cast<std::size_t>((index + step + count) % count)];
}

// The values set here equal the fallbacks of the accessors below, so AppAction(Case::focus)
// carries the same value as focus(FocusTarget::search).
AppAction::AppAction(Case c) : m_case(c)
{
    // A value-carrying case made without its value takes the first value of its type.
    switch (c) {
    case Case::setDisplayMode:
        m_value = DisplayMode::document;
        break;
    case Case::setFormat:
        m_value = ContentFormat::plainText;
        break;
    case Case::showCollection:
        // No id stands for all clips, as title() words it.
        m_value = std::optional<Uuid>{};
        break;
    case Case::showWorkspace:
        m_value = WorkspaceMode::library;
        break;
    case Case::focus:
        m_value = FocusTarget::search;
        break;
    case Case::setTheme:
        m_value = std::string{};
        break;
    case Case::setAppearanceMode:
        m_value = AppearanceMode::system;
        break;
    default:
        break;
    }
}

// This factory and the six after it keep case and value in step. The accessors look only at the
// type held, so a case paired with the wrong type would go unnoticed and read as the fallback.
AppAction AppAction::setDisplayMode(DisplayMode mode)
{
    return AppAction(Case::setDisplayMode, mode);
}

AppAction AppAction::setFormat(ContentFormat format)
{
    return AppAction(Case::setFormat, format);
}

AppAction AppAction::showCollection(std::optional<Uuid> id)
{
    return AppAction(Case::showCollection, id);
}

AppAction AppAction::showWorkspace(WorkspaceMode mode)
{
    return AppAction(Case::showWorkspace, mode);
}

AppAction AppAction::focus(FocusTarget target)
{
    return AppAction(Case::focus, target);
}

AppAction AppAction::setTheme(std::string themeIdentifier)
{
    return AppAction(Case::setTheme, std::move(themeIdentifier));
}

AppAction AppAction::setAppearanceMode(AppearanceMode mode)
{
    return AppAction(Case::setAppearanceMode, mode);
}

// Answers document for an action of another case too, so look at the case before relying on the
// value. The same holds for the other accessors with their own fallbacks.
DisplayMode AppAction::displayMode() const
{
    return valueOr(m_value, DisplayMode::document);
}

ContentFormat AppAction::format() const
{
    return valueOr(m_value, ContentFormat::plainText);
}

// Absent has two meanings: show all clips for showCollection, or simply no such value for another
// case.
std::optional<Uuid> AppAction::collectionId() const
{
    return valueOr(m_value, std::optional<Uuid>{});
}

WorkspaceMode AppAction::workspaceMode() const
{
    return valueOr(m_value, WorkspaceMode::library);
}

FocusTarget AppAction::focusTarget() const
{
    return valueOr(m_value, FocusTarget::search);
}

std::string AppAction::themeIdentifier() const
{
    return valueOr(m_value, std::string{});
}

AppearanceMode AppAction::appearanceMode() const
{
    return valueOr(m_value, AppearanceMode::system);
}

// Builds the title from the value where there is one to name and otherwise takes it from the row.
// setTheme has no branch, so its title is "Theme" whatever theme it carries.
std::string AppAction::title() const
{
    switch (m_case) {
    case Case::setDisplayMode:
        switch (displayMode()) {
        case DisplayMode::document:
            return "Show as Document";
        case DisplayMode::text:
            return "Show as Text";
        case DisplayMode::raw:
            return "Show as Raw";
        }
        // Reached only by a value outside the listed modes, which then gets the row's empty title.
        // The breaks after the other inner switches work the same way.
        break;
    case Case::setFormat:
        // The qualified name is needed: inside the class, plain title means this member function
        // and hides the free one that names a format.
        return "Treat as " + std::string(morvane::title(format()));
    case Case::showCollection:
        return collectionId() ? "Show Collection" : "Show All Clips";
    case Case::showWorkspace:
        return workspaceMode() == WorkspaceMode::library ? "Show Library" : "Show Sessions";
    case Case::focus:
        switch (focusTarget()) {
        case FocusTarget::search:
            return "Focus Search";
        case FocusTarget::library:
            return "Focus Library";
        case FocusTarget::content:
            return "Focus Content";
        }
        break;
    case Case::setAppearanceMode:
        switch (appearanceMode()) {
        case AppearanceMode::system:
            return "Appearance: Match system";
        case AppearanceMode::light:
            return "Appearance: Light";
        case AppearanceMode::dark:
            return "Appearance: Dark";
        }
        break;
    default:
        break;
    }
    return std::string(rowOf(m_case).title);
}

// Returns a view, not a copy. The names written here and in the rows are literals, so those views
// stay valid after the action is gone.
std::string_view AppAction::symbolName() const
{
    switch (m_case) {
    case Case::setFormat:
        return morvane::symbolName(format());
    case Case::showWorkspace:
        return workspaceMode() == WorkspaceMode::library ? "square.stack" : "circle.dotted";
    case Case::setAppearanceMode:
        switch (appearanceMode()) {
        case AppearanceMode::system:
            return "circle.lefthalf.filled";
        case AppearanceMode::light:
            return "sun.max";
        case AppearanceMode::dark:
            return "moon";
        }
        break;
    default:
        break;
    }
    return rowOf(m_case).symbol;
}

std::optional<std::string_view> AppAction::shortcutLabel() const
{
    // Starts from the row, then lets the two cases whose shortcut depends on the value replace it.
    std::string_view label = rowOf(m_case).shortcut;
    if (m_case == Case::showWorkspace) {
        label = workspaceMode() == WorkspaceMode::library ? "⌃⌘1" : "⌃⌘2";
    } else if (m_case == Case::focus) {
        // Only search has a shortcut of its own; the empty text for library and content becomes
        // absent below.
        label = focusTarget() == FocusTarget::search ? "⌘F" : "";
    }
    // Turns the table's empty text into an absent result, so callers need not test for an empty
    // label.
    if (label.empty()) {
        return std::nullopt;
    }
    return label;
}

// The spans point into the constant lists above, not into the action, so they may outlive it.
std::span<const std::string_view> AppAction::aliases() const
{
    if (m_case == Case::showWorkspace) {
        // The two lists have four and five words and so different array types; both are converted
        // to a span to give the conditional one type.
        return workspaceMode() == WorkspaceMode::library ? Aliases(libraryWorkspaceWords.words)
                                                         : Aliases(sessionsWorkspaceWords.words);
    }
    if (m_case == Case::focus) {
        switch (focusTarget()) {
        case FocusTarget::search:
            return focusSearchWords.words;
        case FocusTarget::library:
            return focusLibraryWords.words;
        case FocusTarget::content:
            return focusContentWords.words;
        }
    }
    return rowOf(m_case).aliases;
}

// Depends on the case alone, so the actions of one case share a category whatever their value.
AppAction::Category AppAction::category() const
{
    return rowOf(m_case).category;
}

// Lists the actions that make sense without choosing a value first, in case order, with
// showWorkspace and focus expanded into one action for each value. The list is built once, and the
// reference stays valid for the rest of the run.
const std::vector<AppAction> &AppAction::primaryCases()
{
    static const std::vector<AppAction> list = [] {
        std::vector<AppAction> out;
        // Visits each number below caseCount, so a new case without a value appears in the list by
        // itself through the default branch.
        for (std::size_t i = 0; i < caseCount; ++i) {
            const auto c = static_cast<Case>(i);
            switch (c) {
            case Case::setDisplayMode:
            case Case::setFormat:
            case Case::showCollection:
            case Case::setTheme:
            case Case::setAppearanceMode:
                // Skipped, because the one-argument constructor would list them with their default
                // value, such as setFormat for plain text only.
                break;
            case Case::showWorkspace:
                out.push_back(showWorkspace(WorkspaceMode::library));
                out.push_back(showWorkspace(WorkspaceMode::sessions));
                break;
            case Case::focus:
                // Takes the targets from allCases, so a new focus target joins the list without a
                // change here; the workspaces above are named one by one.
                for (const auto target : allCases<FocusTarget>()) {
                    out.push_back(focus(target));
                }
                break;
            default:
                out.emplace_back(c);
                break;
            }
        }
        return out;
    }();
    return list;
}

// Mixes the case with whatever value is held, so actions of the same case but different values,
// such as the focus targets, can be told apart in a hashed container.
std::size_t AppAction::hash() const
{
    // An action without a value keeps its case number as the whole hash.
    std::size_t seed = static_cast<std::size_t>(m_case);
    std::visit(
        [&seed](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<T, std::optional<Uuid>>) {
                // A missing id is mixed in as a fixed number, so show all clips also goes through
                // combine like the actions that carry an id.
                combine(seed, value ? std::hash<Uuid>{}(*value) : 0x5a5aU);
            } else if constexpr (std::is_same_v<T, std::string>) {
                combine(seed, std::hash<std::string>{}(value));
            } else {
                // The remaining types are enums, hashed by their number plus one: the first
                // enumerator goes in as 1 instead of 0.
                combine(seed, static_cast<std::size_t>(value) + 1);
            }
        },
        m_value);
    return seed;
}

} // namespace morvane
