#pragma once

// The overview tab: the session's summary (or the goal of its last prompt), its context
// window with the compactions so far, and its six most recent event groups.

#include <functional>
#include <optional>

#include "core/claude/summary/ClaudeSummary.hpp"
#include "core/shared/Date.hpp"
#include "ui/sessions/PaneColumn.hpp"
#include "ui/sessions/UpdatingPane.hpp"

namespace morvane {

struct ClaudeSessionState;
class ClipboardPasteController;
class CompactAdviceBlock;
class CompactAdvisorModel;

class OverviewPane : public PaneColumn, public UpdatingPane {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    // Without an advisor the compaction banner is left out.
    OverviewPane(const ClaudeSessionState &state, const std::optional<ClaudeSummary> &summary,
                 CompactAdvisorModel *advisor, ClipboardPasteController *paste, Now now,
                 double zoom, QWidget *parent = nullptr);

    // The banner keeps its place and hears of the new state; the rest is laid out again.
    void setState(const ClaudeSessionState &state) override;

    CompactAdviceBlock *adviceBanner() const { return m_advice; }

private:
    void fill(const ClaudeSessionState &state);

    std::optional<ClaudeSummary> m_summary;
    Now m_now;
    double m_zoom;
    QWidget *m_rest;
    CompactAdviceBlock *m_advice = nullptr;
};

} // namespace morvane
