#pragma once

// The instructions tab: the instruction files the session loaded, grouped by kind, with
// which of them come back after a compaction and which are lost.

#include "ui/sessions/PaneColumn.hpp"

namespace morvane {

struct ClaudeSessionState;

class InstructionsPane : public PaneColumn {
    Q_OBJECT
public:
    InstructionsPane(const ClaudeSessionState &state, double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
