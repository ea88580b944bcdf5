#pragma once

// The banner over the top of the main window's workspace that shows one persistent failure
// at a time, with "Dismiss" (disabled while the start-up failure stands). Absent while
// there is nothing to show.

#include <QWidget>

class QLabel;
class QPushButton;

namespace morvane {

class EnvironmentFollower;
class ErrorBannerPresenter;
class PanelBackground;

class ErrorBanner final : public QWidget {
    Q_OBJECT

public:
    ErrorBanner(ErrorBannerPresenter &presenter, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return m_message; }
    QPushButton *dismissButton() const { return m_dismiss; }
    // Places the banner across the top of its parent.
    void fitToParent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void restyle();

    ErrorBannerPresenter &m_presenter;
    EnvironmentFollower *m_environment;
    PanelBackground *m_panel;
    QLabel *m_icon;
    QLabel *m_message;
    QPushButton *m_dismiss;
    bool m_restyleWhenShown = false;
};

} // namespace morvane
