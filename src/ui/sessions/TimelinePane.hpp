#pragma once

// The timeline tab: every event group of the session, newest first, drawn by the event
// group delegate so that long sessions scroll without a widget per row.

#include <QWidget>

namespace morvane {

struct ClaudeSessionState;
class TimelineModel;

class TimelinePane : public QWidget {
    Q_OBJECT
public:
    TimelinePane(const ClaudeSessionState &state, double zoom, QWidget *parent = nullptr);

    TimelineModel *model() const { return m_model; }

private:
    TimelineModel *m_model;
};

} // namespace morvane
