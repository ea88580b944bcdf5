#pragma once

// The overview tab: the session's summary (or the goal of its last prompt), its context
// window with the compactions so far, and its six most recent event groups.

#include <optional>

#include "core/claude/summary/ClaudeSummary.hpp"
#include "ui/sessions/PaneColumn.hpp"

namespace morvane {

struct ClaudeSessionState;
class ClipboardPasteController;
class CompactAdvisorModel;

class OverviewPane : public PaneColumn {
    Q_OBJECT
public:
    // Without an advisor the compaction banner is left out.
    OverviewPane(const ClaudeSessionState &state, const std::optional<ClaudeSummary> &summary,
                 CompactAdvisorModel *advisor, ClipboardPasteController *paste, double zoom,
                 QWidget *parent = nullptr);
};

} // namespace morvane
