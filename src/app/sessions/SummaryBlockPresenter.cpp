/*
 * Presents one session's summary block from values fixed at construction: an optional generated
 * summary, an optional observed goal and the current time. The static deterministicGoal() derives
 * the observed goal from a session state, ready to be passed to the constructor. form() and goal()
 * prefer the summary over that goal, while the rows, age and hover text need the summary. Since
 * the time is stored, an age moves on only with a new presenter.
 */
#include "app/sessions/SummaryBlockPresenter.hpp"

#include "core/text/RelativeTime.hpp"

namespace morvane {

namespace {

// Stands for an absent blocker. rows() writes it and rowTint() recognises it by comparing text, so
// both must use this same constant.
const QString dash = QStringLiteral("\u2014");

} // namespace

SummaryBlockPresenter::SummaryBlockPresenter(std::optional<ClaudeSummary> summary,
                                             std::optional<QString> deterministicGoal, Date now)
    : m_summary(std::move(summary)), m_deterministicGoal(std::move(deterministicGoal)), m_now(now)
{
}

std::optional<QString> SummaryBlockPresenter::deterministicGoal(const ClaudeSessionState &state)
{
    const ClaudeEvent *newest = nullptr;
    for (const auto &event : state.events) {
        // The whole list is scanned, so the events need not be in time order. On equal times >=
        // lets the later entry win: prompts at 10, 12 and 12 give the third.
        if (event.kind == ClaudeEventKind::promptSubmitted &&
            (newest == nullptr || event.occurredAt >= newest->occurredAt)) {
            newest = &event;
        }
    }
    if (newest == nullptr) {
        return std::nullopt;
    }
    // The label may be empty; the result is then present but empty, which form() treats as no
    // goal.
    return QString::fromStdString(newest->payload.label);
}

SummaryBlockPresenter::Form SummaryBlockPresenter::form() const
{
    // A summary wins even when its own goal is empty, because only its presence is tested.
    if (m_summary) {
        return Form::generated;
    }
    if (m_deterministicGoal && !m_deterministicGoal->isEmpty()) {
        return Form::observed;
    }
    return Form::none;
}

QString SummaryBlockPresenter::goal() const
{
    if (m_summary) {
        return QString::fromStdString(m_summary->goal);
    }
    return m_deterministicGoal.value_or(QString());
}

PaletteRole SummaryBlockPresenter::rowTint(bool isBlocker, const QString &value)
{
    if (!isBlocker) {
        return &MorvanePalette::textSecondary;
    }
    // The test is on the value, so a blocker whose text is just the dash gets the muted tint as
    // well.
    return value == dash ? &MorvanePalette::textTertiary : &MorvanePalette::branch;
}

std::vector<SummaryBlockPresenter::Row> SummaryBlockPresenter::rows() const
{
    if (!m_summary) {
        return {};
    }
    const auto row = [](QString label, QString value, bool isBlocker) {
        // The tint has to be worked out before value is moved into the row, since it is read from
        // that text.
        const PaletteRole tint = rowTint(isBlocker, value);
        return Row{std::move(label), std::move(value), isBlocker, tint};
    };
    return {
        row(QStringLiteral("Progress"), QString::fromStdString(m_summary->progress), false),
        row(QStringLiteral("Next"), QString::fromStdString(m_summary->nextStep), false),
        row(QStringLiteral("Blocker"),
            m_summary->blocker ? QString::fromStdString(*m_summary->blocker) : dash, true),
    };
}

QString SummaryBlockPresenter::age() const
{
    if (!m_summary) {
        return {};
    }
    return QString::fromStdString(RelativeTime::string(m_summary->generatedAt, m_now));
}

QString SummaryBlockPresenter::badgeNote() const
{
    // Suits the generated form only: without a summary age() is empty and just the prefix is left.
    return QStringLiteral("summarised \u00B7 ") + age();
}

QString SummaryBlockPresenter::triggerPhrase(ClaudeSummaryTrigger trigger)
{
    switch (trigger) {
    case ClaudeSummaryTrigger::turnEnded:
        return QStringLiteral("a turn ended");
    case ClaudeSummaryTrigger::compacted:
        return QStringLiteral("a compaction");
    case ClaudeSummaryTrigger::sessionEnded:
        return QStringLiteral("the session ending");
    case ClaudeSummaryTrigger::taskCompleted:
        return QStringLiteral("a task completing");
    case ClaudeSummaryTrigger::blockerAppeared:
        return QStringLiteral("a blocker appearing");
    // Shares the final return, which also gives a value outside the enum a phrase.
    case ClaudeSummaryTrigger::goalChanged:
        break;
    }
    return QStringLiteral("a new prompt");
}

QString SummaryBlockPresenter::helpTag() const
{
    if (!m_summary) {
        return {};
    }
    // A summary triggered by turnEnded and aged "just now" begins "Generated after a turn ended,
    // just now."
    return QStringLiteral("Generated after ") + triggerPhrase(m_summary->trigger) +
           QStringLiteral(", ") + age() +
           QStringLiteral(". Written by a model from the events below, not observed.");
}

} // namespace morvane
