#pragma once

// The row of the settings window's five tabs. The highlight behind the selected tab slides
// to a newly selected one with a spring (response 0.3 s, damping 0.85), or jumps when
// motion is off (reduced motion, tests).

#include <array>

#include <QWidget>

#include "app/settings/SettingsTab.hpp"

namespace morvane {

class AnimatedValue;
class EnvironmentFollower;
class SettingsTabItem;

class SettingsTabStrip : public QWidget {
    Q_OBJECT

public:
    explicit SettingsTabStrip(bool animates, QWidget *parent = nullptr);

    SettingsTab selection() const { return m_selection; }
    void setSelection(SettingsTab tab);
    SettingsTabItem *item(SettingsTab tab) const;
    // Where the highlight is drawn now and where it is going, in strip coordinates.
    QRectF highlightRect() const;
    double highlightTarget() const;

signals:
    void selectionChanged(morvane::SettingsTab tab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void moveHighlight(bool animated);

    bool m_animates;
    SettingsTab m_selection = SettingsTab::capture;
    std::array<SettingsTabItem *, 5> m_items{};
    AnimatedValue *m_highlightX;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
