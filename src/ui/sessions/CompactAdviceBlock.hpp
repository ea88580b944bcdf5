#pragma once

// Whether a session's context is worth compacting now, with ready-made instructions to
// copy and paste into the session: a framed banner on the overview, a plain section on the
// context tab. While shown it asks the advisor to consider the session, again whenever the
// session or its number of events changes.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "app/sessions/CompactAdvicePresenter.hpp"
#include "app/sessions/ConsiderTrigger.hpp"

class QVBoxLayout;

namespace morvane {

class ClipboardPasteController;

class CompactAdviceBlock : public QWidget {
    Q_OBJECT
public:
    using Now = std::function<Date()>;

    // `paste` may be null: the copy buttons then only mark the row. `now` gives the time
    // the advice's age and the advisor's decisions are measured at.
    CompactAdviceBlock(const ClaudeSessionState &state, CompactAdvisorModel &advisor,
                       ClipboardPasteController *paste, CompactAdvicePresenter::Placement placement,
                       Now now, double zoom, QWidget *parent = nullptr);

    // A new state of the same or another session.
    void setState(const ClaudeSessionState &state);
    void copy(const CompactOption &option);
    const CopiedMark &copiedMark() const { return m_copied; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void consider();

    ClaudeSessionState m_state;
    QPointer<CompactAdvisorModel> m_advisor;
    QPointer<ClipboardPasteController> m_paste;
    CompactAdvicePresenter::Placement m_placement;
    Now m_now;
    double m_zoom;
    ConsiderTrigger m_trigger;
    CopiedMark m_copied;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    PaletteRole m_tint = &MorvanePalette::textTertiary;
};

} // namespace morvane
