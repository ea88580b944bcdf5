#pragma once

// One tab of the settings window's strip: its symbol above its title, in the accent while
// selected and in the secondary text colour otherwise. The strip paints the highlight.

#include <QAbstractButton>

#include "app/settings/SettingsTab.hpp"

namespace morvane {

class EnvironmentFollower;

class SettingsTabItem : public QAbstractButton {
    Q_OBJECT

public:
    explicit SettingsTabItem(SettingsTab tab, QWidget *parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    SettingsTab m_tab;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
