#pragma once

// The column of icon buttons on the window's left edge: the two workspaces, appearance,
// the library panel, favourites, the answer button's place, and at the bottom monitoring
// and the settings. Every look and action comes from `UtilityRailPresenter`.

#include <functional>

#include <QWidget>

namespace morvane {

class AppEnvironment;
class EnvironmentFollower;
class RailButton;
class UtilityRailPresenter;

class UtilityRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 54;
    // The desktop draws the title bar above the content, so nothing runs under it: the
    // sunken strip starts at the top and the first button 14 points below it.
    static constexpr int stripTop = 0;
    static constexpr int firstButtonTop = 14;

    // `answerButton`, when given, takes the place below the favourites button.
    UtilityRail(AppEnvironment &environment, QWidget *answerButton = nullptr,
                QWidget *parent = nullptr);

    UtilityRailPresenter &presenter() const { return *m_presenter; }
    RailButton *libraryButton() const { return m_library; }
    RailButton *sessionsButton() const { return m_sessions; }
    RailButton *appearanceButton() const { return m_appearance; }
    RailButton *panelButton() const { return m_panel; }
    RailButton *favoritesButton() const { return m_favorites; }
    RailButton *monitoringButton() const { return m_monitoring; }
    RailButton *settingsButton() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    UtilityRailPresenter *m_presenter;
    EnvironmentFollower *m_environment;
    RailButton *m_library;
    RailButton *m_sessions;
    RailButton *m_appearance;
    RailButton *m_panel;
    RailButton *m_favorites;
    RailButton *m_monitoring;
    RailButton *m_settings;
};

} // namespace morvane
