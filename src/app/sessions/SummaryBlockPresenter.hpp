#pragma once

// The summary at the top of a session's overview: the model-written summary when there is
// one (goal, progress, next step, blocker, and when and why it was written), else the goal
// observed from the session's latest prompt, else nothing.

#include <optional>
#include <vector>

#include <QString>

#include "app/sessions/SessionComponents.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

class SummaryBlockPresenter {
public:
    enum class Form { none, generated, observed };

    struct Row {
        QString label;
        QString value;
        bool isBlocker;
        PaletteRole tint;
    };

    SummaryBlockPresenter(std::optional<ClaudeSummary> summary,
                          std::optional<QString> deterministicGoal, Date now);

    // The label of the session's newest prompt-submitted event; absent without one.
    static std::optional<QString> deterministicGoal(const ClaudeSessionState &state);

    Form form() const;
    QString heading() const { return QStringLiteral("Goal"); }
    // The generated goal, or the observed one.
    QString goal() const;
    // Generated form only: Progress, Next and Blocker, always all three.
    std::vector<Row> rows() const;
    // "summarised · just now", the note of the inferred badge.
    QString badgeNote() const;
    // The hover text of the generated form.
    QString helpTag() const;
    // The observed goal shows on at most this many lines; the generated goal is never cut.
    static constexpr int observedGoalLines = 3;

    static QString triggerPhrase(ClaudeSummaryTrigger trigger);
    static PaletteRole rowTint(bool isBlocker, const QString &value);

private:
    QString age() const;

    std::optional<ClaudeSummary> m_summary;
    std::optional<QString> m_deterministicGoal;
    Date m_now;
};

} // namespace morvane
