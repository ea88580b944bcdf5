#pragma once

// The detail's six tabs in a row; one tab for the whole workspace, read from and written to
// the sessions model.

#include <vector>

#include <QWidget>

namespace morvane {

class SessionsWorkspacePresenter;
class SessionTabButton;

class SessionTabBar : public QWidget {
    Q_OBJECT

public:
    SessionTabBar(SessionsWorkspacePresenter &presenter, double zoom, QWidget *parent = nullptr);

    const std::vector<SessionTabButton *> &buttons() const { return m_buttons; }

private:
    void showSelection();

    SessionsWorkspacePresenter &m_presenter;
    std::vector<SessionTabButton *> m_buttons;
};

} // namespace morvane
