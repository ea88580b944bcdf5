#pragma once

// The card at the head of the context tab: a few generated lines on what Claude is working
// from in the session, under a heading that says how old they are and whether the window
// has moved on since, with a button to ask for a rewrite; under them always the counted
// facts. It asks the narrative model to consider the session each time it comes on
// screen, while on screen whenever the session or its number of events changes, and on the
// rewrite button; what follows is the model's decision, which the card shows as it changes.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "app/sessions/ConsiderTrigger.hpp"

class QAbstractButton;
class QVBoxLayout;

namespace morvane {

class ContextNarrativeBlock : public QWidget {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    ContextNarrativeBlock(const ClaudeSessionState &state, ContextNarrativeModel &narratives,
                          Now now, double zoom, QWidget *parent = nullptr);

    // A new state of the same or another session.
    void setState(const ClaudeSessionState &state);
    // Null while generation is off.
    QAbstractButton *rewriteButton() const { return m_rewrite; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void consider(bool userRequested);

    ClaudeSessionState m_state;
    QPointer<ContextNarrativeModel> m_narratives;
    Now m_now;
    double m_zoom;
    ConsiderTrigger m_trigger;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QAbstractButton *m_rewrite = nullptr;
};

} // namespace morvane
