#pragma once

// The context tab: the narrative of what Claude is working from, the last context-window
// reading, the compaction advice, an estimate of what fills the window, the compactions
// so far and a collapsed inventory of what the program holds about the session.

#include <functional>

#include "core/shared/Date.hpp"
#include "ui/sessions/PaneColumn.hpp"
#include "ui/sessions/UpdatingPane.hpp"

namespace morvane {

class ClipboardPasteController;
class CompactAdviceBlock;
class CompactAdvisorModel;
class ContextNarrativeBlock;
class ContextNarrativeModel;

class ContextPane : public PaneColumn, public UpdatingPane {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    // Without a narrative model the narrative card is left out, without an advisor the
    // advice section.
    ContextPane(const ClaudeSessionState &state, ContextNarrativeModel *narratives,
                CompactAdvisorModel *advisor, ClipboardPasteController *paste, Now now, double zoom,
                QWidget *parent = nullptr);

    // The card and the advice keep their place and hear of the new state; the sections
    // between and under them are laid out again, the inventory open as it was.
    void setState(const ClaudeSessionState &state) override;

    ContextNarrativeBlock *narrativeBlock() const { return m_narrative; }
    CompactAdviceBlock *adviceBlock() const { return m_advice; }

private:
    void fill(const ClaudeSessionState &state);

    Now m_now;
    double m_zoom;
    QWidget *m_window;
    QWidget *m_lower;
    ContextNarrativeBlock *m_narrative = nullptr;
    CompactAdviceBlock *m_advice = nullptr;
    bool m_inventoryOpen = false;
};

} // namespace morvane
