#pragma once

// What the sessions workspace shows while no session is known: what the feature does, the
// button that sets up the integration (the window's default: Return presses it) and the
// files it will read.

#include <functional>

#include <QWidget>

class QPushButton;

namespace morvane {

class SessionsWorkspacePresenter;
class SessionLabel;

class SessionsEmptyState : public QWidget {
    Q_OBJECT

public:
    SessionsEmptyState(SessionsWorkspacePresenter &presenter, std::function<void()> onSetUp,
                       double zoom, QWidget *parent = nullptr);

    QPushButton *setUpButton() const { return m_setUp; }
    QString explanation() const;

private:
    QPushButton *m_setUp;
    SessionLabel *m_explanation;
};

} // namespace morvane
