#pragma once

// Everything the program builds at start around its environment, in a fixed order: the
// delegate with the environment, the appearance that follows the settings and the desktop,
// the main window with its controller, the main menu, the capture prompt, and the hooks
// through which the environment opens the settings window (built on first use, with every
// part its controls need) and answers "Check for Updates…"; the tray icon once the window
// has been painted the first time. The program's entry builds one; tests build one over
// temporary folders to check the whole program.

#include <memory>

#include <QPalette>
#include <QPointer>

#include "app/shell/AppEnvironment.hpp"

namespace morvane {

class AppDelegate;
class AppearanceModel;
class CapturePromptController;
class DesktopAppearance;
class MainMenuBar;
class MainWindow;
class MenuBarView;
class MorvaneWindowController;
class SettingsWindow;
class ThemeApplier;
class Updater;
struct SettingsContext;

class Composition {
public:
    struct Options {
        AppEnvironment::Options environment;
        // The desktop's palette before the program set its own.
        QPalette desktopPalette;
        // Off: the desktop appearance stays off the session bus (tests).
        bool connectsToPortal = true;
    };

    explicit Composition(Options options);
    ~Composition();
    Composition(const Composition &) = delete;
    Composition &operator=(const Composition &) = delete;

    AppDelegate &delegate() { return *m_delegate; }
    AppEnvironment &environment();
    AppearanceModel &appearance() { return *m_appearance; }
    MorvaneWindowController &controller() { return *m_controller; }
    MainWindow &window();
    MainMenuBar &menus() { return *m_menus; }
    // The tray icon, from the window's first paint on.
    MenuBarView *tray() { return m_tray.get(); }
    // The settings window while it exists (it is deleted when closed).
    SettingsWindow *settingsWindow() const;

    // What the settings window is built with: the settings, the appearance, the library,
    // the running parts its rows reach, the desktop's default applications and the
    // Claude Code integration.
    SettingsContext settingsContext();

private:
    void openSettings();

    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<DesktopAppearance> m_desktop;
    std::unique_ptr<AppearanceModel> m_appearance;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<MorvaneWindowController> m_controller;
    std::unique_ptr<ThemeApplier> m_theme;
    std::unique_ptr<MainMenuBar> m_menus;
    std::unique_ptr<MenuBarView> m_tray;
    std::unique_ptr<CapturePromptController> m_capturePrompt;
    QPointer<SettingsWindow> m_settingsWindow;
};

} // namespace morvane
