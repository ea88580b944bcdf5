#pragma once

// The tray icon's menu: open the window, copy one of the six newest clips without opening
// it, keep Claude's last answer, pause monitoring, clear the history, updates, settings
// and quit. The icon shows while the setting asks for it, in the desktop's tray whenever
// there is one; either button opens the menu. The flame is drawn in a colour it is given
// (the theme's accent): a symbol's own near-black would vanish on a dark panel.

#include <functional>

#include <QObject>

class QAction;
class QColor;
class QMenu;
class QSystemTrayIcon;

namespace morvane {

class AppEnvironment;
class Updater;

class MenuBarView final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void()> openLibrary;
        std::function<void()> quit;
    };

    MenuBarView(AppEnvironment &environment, Updater &updater, Hooks hooks,
                const QColor &flameColour, QObject *parent = nullptr);
    ~MenuBarView() override;

    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *icon() const { return m_icon; }
    // Whether the setting has the icon shown (it sits in the tray once the desktop has one).
    bool isShown() const;

    // Builds the entries again from the library and the settings.
    void rebuild();
    // Draws the flame in `colour` from now on.
    void setFlameColour(const QColor &colour);

private:
    void showOrHide();
    void requestRebuild();

    AppEnvironment &m_environment;
    Updater &m_updater;
    Hooks m_hooks;
    QMenu *m_menu;
    QSystemTrayIcon *m_icon;
    bool m_rebuildPending = false;
};

} // namespace morvane
