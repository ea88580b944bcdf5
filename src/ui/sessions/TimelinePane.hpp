#pragma once

// The timeline tab: every event group of the session, newest first, drawn by the event
// group delegate so that long sessions scroll without a widget per row. A newer state of
// the session adds and changes rows in place, so the list keeps its scroll position.

#include <functional>

#include <QWidget>

#include "core/shared/Date.hpp"
#include "ui/sessions/UpdatingPane.hpp"

class QListView;

namespace morvane {

class SessionLabel;
class TimelineModel;

class TimelinePane : public QWidget, public UpdatingPane {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    TimelinePane(const ClaudeSessionState &state, Now now, double zoom, QWidget *parent = nullptr);

    void setState(const ClaudeSessionState &state) override;

    TimelineModel *model() const { return m_model; }
    QListView *list() const { return m_list; }

private:
    Now m_now;
    TimelineModel *m_model;
    QListView *m_list;
    SessionLabel *m_empty;
};

} // namespace morvane
