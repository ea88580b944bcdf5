#pragma once

// The left column of the sessions workspace: the filter field over the "Active" and
// "Recent" lists. Keeps no state: the filter text and the selection live in the sessions
// model.

#include <QWidget>

class QLineEdit;
class QListView;

namespace morvane {

class ClaudeSessionsModel;
class EnvironmentFollower;
class SessionSidebarModel;

class SessionSidebar : public QWidget {
    Q_OBJECT

public:
    // `rows` is the list the sidebar draws (over the same sessions model).
    SessionSidebar(ClaudeSessionsModel &sessions, SessionSidebarModel &rows, double zoom,
                   QWidget *parent = nullptr);

    QLineEdit *filterField() const { return m_filter; }
    QListView *list() const { return m_list; }
    // The height at the foot that something laid over the sidebar covers: the list ends
    // above it, so that its last row can be scrolled into view.
    void setFootInset(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();

    ClaudeSessionsModel &m_sessions;
    double m_zoom;
    QLineEdit *m_filter;
    QListView *m_list;
    SessionSidebarModel &m_rows;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
