#pragma once

// The strip above the detail tabs: the project, its branch, the status with the running
// time, and the row of metrics.

#include <QWidget>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

class SessionHeader : public QWidget {
    Q_OBJECT

public:
    SessionHeader(const ClaudeSessionState &state, double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
