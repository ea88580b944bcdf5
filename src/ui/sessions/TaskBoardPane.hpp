#pragma once

// The tasks tab: the session's tasks in sections by status, most urgent first, each task
// with its status mark, title, first two files, blocker and age.

#include "core/shared/Date.hpp"
#include "ui/sessions/PaneColumn.hpp"

namespace morvane {

struct ClaudeSessionState;

class TaskBoardPane : public PaneColumn {
    Q_OBJECT
public:
    // `now`: the time the tasks' ages are told against.
    TaskBoardPane(const ClaudeSessionState &state, Date now, double zoom,
                  QWidget *parent = nullptr);
};

} // namespace morvane
