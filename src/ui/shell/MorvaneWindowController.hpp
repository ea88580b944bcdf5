#pragma once

// Owns the main window: builds it on first use around the main window view, shows, hides
// and toggles it, and while it is open watches the key presses and clicks that reach it.
// A key press that the key routing turns into a command is performed and consumed before
// the menus see it; a click moves the library's focus to the pane under it.

#include <optional>

#include <QObject>
#include <QPointer>

#include "app/shell/KeyRoute.hpp"
#include "core/settings/AppearanceMode.hpp"
#include "core/settings/MorvaneTheme.hpp"
#include "ui/shell/MainWindowView.hpp"

class QKeyEvent;
class QMouseEvent;

namespace morvane {

class AppEnvironment;
class MainWindow;

class MorvaneWindowController final : public QObject {
    Q_OBJECT

public:
    static constexpr int contentWidth = 1080;
    static constexpr int contentHeight = 680;

    MorvaneWindowController(AppEnvironment &environment, MainWindowView::Parts parts = {},
                            QObject *parent = nullptr);
    ~MorvaneWindowController() override;

    // Builds the window if needed and brings it to the front.
    void show();
    // Hides the program when its window is visible and active; otherwise shows it.
    void toggle();
    // The look follows the settings through the appearance model; nothing is left to set
    // on the desktop here.
    void applyAppearance(AppearanceMode mode, const MorvaneTheme &theme);

    // The window, built on first use.
    MainWindow &window();
    MainWindow *existingWindow() const { return m_window; }
    MainWindowView *view() const { return m_view; }
    bool hasKeyMonitor() const { return m_keyMonitor; }
    bool hasClickMonitor() const { return m_clickMonitor; }

    // The library pane under a point `x` from the window's left edge, in a content area
    // `width` wide: none on the rail, the library in the panel's 300 points when it is shown,
    // else the reading pane.
    static std::optional<FocusTarget> pane(double x, double width, bool showsLibraryPanel);
    // The window's state as the key table reads it for `press`. The shown clip's display
    // mode and sections are read only for the keys whose command depends on them (select
    // all, the up and down arrows): reading them means copying the clip's whole text, which
    // every keystroke in the search field would otherwise pay.
    KeyContext context(const KeyPress &press) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void hide();
    void installMonitors();
    void removeMonitors();
    bool belongsToWindow(QObject *object) const;
    // A key a text field would take over from the window's own shortcut.
    static bool leftToTheWindow(const QKeyEvent &event);
    // A key a text view keeps from the menus' shortcut on the same key.
    static bool keptByTheTextView(const QKeyEvent &event);
    // An editing key a field that takes typing keeps from the menus' shortcut on it.
    static bool keptByTheTextField(const QKeyEvent &event);
    // True when the press was turned into a command (or closed a file) and is consumed.
    bool handleKey(QKeyEvent &event);
    void handleClick(QMouseEvent &event, QObject *receiver);

    AppEnvironment &m_environment;
    MainWindowView::Parts m_parts;
    QPointer<MainWindow> m_window;
    // Whether the window has had its first size, the content's below the menu bar.
    bool m_sized = false;
    MainWindowView *m_view = nullptr;
    bool m_keyMonitor = false;
    bool m_clickMonitor = false;
    // The key press whose shortcut override already carried out its command.
    std::optional<std::pair<int, int>> m_consumedPress;
    std::optional<std::uint64_t> m_lastClick;
};

} // namespace morvane
