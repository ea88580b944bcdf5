#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/codable/RawEnum.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/settings/AppearanceMode.hpp"
#include "core/settings/WorkspaceMode.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// The library pane that holds the keyboard focus.
enum class FocusTarget {
    search,  // the search field
    library, // the clip and file list of the library panel
    content, // the reading pane
};

template <> struct RawEnumTraits<FocusTarget> {
    static constexpr std::array cases{
        std::pair{FocusTarget::search, std::string_view("search")},
        std::pair{FocusTarget::library, std::string_view("library")},
        std::pair{FocusTarget::content, std::string_view("content")},
    };
};

namespace FocusCycle {

// The pane that receives the focus when it moves forwards (Tab) or backwards (Shift+Tab)
// from `from`. Search is always in the cycle; the library and the reading pane only when
// available. A pane that is not in the cycle now moves the focus to search.
FocusTarget next(FocusTarget from, bool forward, bool libraryAvailable, bool contentAvailable);

} // namespace FocusCycle

// One user command. Every surface that issues commands (menus, keys, the palette, the rail)
// names it as an AppAction and hands it to the one dispatcher; the type also carries how
// the command is presented. Seven cases carry a value; two actions are equal when their
// case and value are.
class AppAction {
public:
    // Declaration order is the hash order and the order of `allCases`.
    enum class Case {
        nextClip,
        previousClip,
        nextSection,
        previousSection,
        copyClip,
        pasteClip,
        toggleFavorite,
        deleteClip,
        cycleDisplayMode,
        setDisplayMode, // DisplayMode
        setFormat,      // ContentFormat
        selectAll,
        copySelection,
        toggleLibraryPanel,
        nextCollection,
        previousCollection,
        showCollection, // optional collection id
        zoomIn,
        zoomOut,
        resetZoom,
        showWorkspace, // WorkspaceMode
        focus,         // FocusTarget
        nextFocus,
        previousFocus,
        openPalette,
        clearSearch,
        setTheme,          // theme identifier
        setAppearanceMode, // AppearanceMode
        keepLastClaudeAnswer,
        openSettings,
        checkForUpdates,
        toggleMonitoring,
        clearLibrary,
        hideWindow,
        closeWindow,
        minimizeWindow,
        zoomWindow,
        toggleFullScreen,
    };
    static constexpr std::size_t caseCount = 38;

    // The group under which the palette files a command.
    enum class Category { navigation, clip, view, collections, appearance, app, window };

    // An action of a case without a value; the value-carrying cases have factories below.
    explicit AppAction(Case c);

    static AppAction setDisplayMode(DisplayMode mode);
    static AppAction setFormat(ContentFormat format);
    static AppAction showCollection(std::optional<Uuid> id);
    static AppAction showWorkspace(WorkspaceMode mode);
    static AppAction focus(FocusTarget target);
    static AppAction setTheme(std::string themeIdentifier);
    static AppAction setAppearanceMode(AppearanceMode mode);

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }

    // The carried values; each is meaningful only for its own case.
    DisplayMode displayMode() const;
    ContentFormat format() const;
    std::optional<Uuid> collectionId() const;
    WorkspaceMode workspaceMode() const;
    FocusTarget focusTarget() const;
    std::string themeIdentifier() const;
    AppearanceMode appearanceMode() const;

    // The title shown by the menus and the palette.
    std::string title() const;
    // The symbol shown beside the command.
    std::string_view symbolName() const;
    // The shortcut as displayed in glyphs ("⌘⇧C"); it binds no key.
    std::optional<std::string_view> shortcutLabel() const;
    // Extra search words for the palette, in a fixed order.
    std::span<const std::string_view> aliases() const;
    Category category() const;

    // The commands the palette offers by default, in its order: every case without a value,
    // with the two workspaces and the three focus targets spelt out.
    static const std::vector<AppAction> &primaryCases();

    bool operator==(const AppAction &) const = default;
    std::size_t hash() const;

private:
    using Value = std::variant<std::monostate, DisplayMode, ContentFormat, std::optional<Uuid>,
                               WorkspaceMode, FocusTarget, std::string, AppearanceMode>;

    AppAction(Case c, Value value) : m_case(c), m_value(std::move(value)) {}

    Case m_case;
    Value m_value;
};

template <> struct RawEnumTraits<AppAction::Category> {
    static constexpr std::array cases{
        std::pair{AppAction::Category::navigation, std::string_view("navigation")},
        std::pair{AppAction::Category::clip, std::string_view("clip")},
        std::pair{AppAction::Category::view, std::string_view("view")},
        std::pair{AppAction::Category::collections, std::string_view("collections")},
        std::pair{AppAction::Category::appearance, std::string_view("appearance")},
        std::pair{AppAction::Category::app, std::string_view("app")},
        std::pair{AppAction::Category::window, std::string_view("window")},
    };
};

} // namespace morvane

template <> struct std::hash<morvane::AppAction> {
    std::size_t operator()(const morvane::AppAction &action) const noexcept
    {
        return action.hash();
    }
};
