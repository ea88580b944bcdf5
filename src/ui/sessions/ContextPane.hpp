#pragma once

// The context tab: the last context-window reading, the compaction advice, an estimate of
// what fills the window, the compactions so far and a collapsed inventory of what the
// program holds about the session.

#include "ui/sessions/PaneColumn.hpp"

namespace morvane {

struct ClaudeSessionState;
class ClipboardPasteController;
class CompactAdvisorModel;

class ContextPane : public PaneColumn {
    Q_OBJECT
public:
    // Without an advisor the advice section is left out.
    ContextPane(const ClaudeSessionState &state, CompactAdvisorModel *advisor,
                ClipboardPasteController *paste, double zoom, QWidget *parent = nullptr);
};

} // namespace morvane
