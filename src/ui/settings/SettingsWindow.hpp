#pragma once

// The settings window: the strip of five tabs above the pane of the selected one, at a fixed
// size, drawn in the palette and typography the settings choose and following them as they
// change. It keeps nothing of its own: each pane writes the settings the moment they change,
// and only the selected pane exists, built afresh whenever its tab is selected.

#include <QWidget>

#include "app/settings/SettingsTab.hpp"
#include "ui/settings/SettingsContext.hpp"

namespace morvane {

class SettingsTabStrip;
class ViewEnvironment;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindow(SettingsContext context, QWidget *parent = nullptr);

    SettingsTab tab() const;
    void selectTab(SettingsTab tab);
    SettingsTabStrip *strip() const { return m_strip; }
    QWidget *pane() const { return m_pane; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPane(SettingsTab tab);
    QWidget *control(const SettingsRow &row);
    void applyLook();

    SettingsContext m_context;
    ViewEnvironment *m_environment;
    SettingsTabStrip *m_strip;
    QWidget *m_pane = nullptr;
};

} // namespace morvane
