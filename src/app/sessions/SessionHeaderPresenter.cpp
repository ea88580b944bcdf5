/*
 * Turns the state of one session into the words and numbers of its header. Nothing is cached: the
 * methods read the referenced state afresh on each call, so that state must outlive the presenter.
 * The running time feeds the status text of active and idle sessions, while the metrics row drops
 * entries whose data is absent and so holds between one and five of them.
 */
#include "app/sessions/SessionHeaderPresenter.hpp"

#include <chrono>

namespace morvane {

SessionHeaderPresenter::SessionHeaderPresenter(const ClaudeSessionState &state,
                                               const QLocale &locale)
    : m_state(state), m_locale(locale)
{
}

QString SessionHeaderPresenter::projectName() const
{
    return QString::fromStdString(m_state.session.projectName());
}

std::optional<QString> SessionHeaderPresenter::branch() const
{
    if (!m_state.session.gitBranch) {
        return std::nullopt;
    }
    return QString::fromStdString(*m_state.session.gitBranch);
}

QString SessionHeaderPresenter::duration() const
{
    const auto &session = m_state.session;
    const Date end = session.endedAt.value_or(session.lastActivityAt);
    // Whole minutes, cut and not rounded: 59 min 59 s gives "59m", and 125 minutes give 125 / 60 =
    // 2 and 125 % 60 = 5, so "2h 5m".
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(end - session.startedAt).count();
    if (minutes < 60) {
        return QStringLiteral("%1m").arg(minutes);
    }
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

QString SessionHeaderPresenter::statusLabel() const
{
    const QString separator = QStringLiteral(" \u00B7 ");
    const auto &status = m_state.session.status;
    switch (status.tag()) {
    case ClaudeSessionStatus::Case::active:
        return QStringLiteral("active") + separator + duration();
    case ClaudeSessionStatus::Case::waiting:
        return QStringLiteral("waiting on you");
    case ClaudeSessionStatus::Case::idle:
        return QStringLiteral("idle") + separator + duration();
    case ClaudeSessionStatus::Case::ended:
        return QStringLiteral("ended") + separator + QString::fromStdString(status.reason());
    case ClaudeSessionStatus::Case::unknown:
        break;
    }
    // Reached from the unknown case and by a tag outside the listed ones.
    return QStringLiteral("unknown");
}

std::vector<SessionHeaderPresenter::Metric> SessionHeaderPresenter::metrics() const
{
    std::vector<Metric> out;
    const auto &session = m_state.session;
    if (session.model) {
        out.push_back(
            {QStringLiteral("Model"), QString::fromStdString(session.model->value.displayName)});
    }
    if (session.worktree) {
        out.push_back({QStringLiteral("Worktree"), QString::fromStdString(session.worktree->name)});
    }
    out.push_back({QStringLiteral("Events"),
                   m_locale.toString(static_cast<qlonglong>(m_state.events.size()))});
    if (!m_state.tasks.empty()) {
        const auto counts = m_state.taskCounts();
        const auto completed = counts.find(ClaudeTaskStatus::completed);
        // A missing entry for completed tasks reads as 0, so three open tasks give "0 of 3".
        const std::int64_t done = completed == counts.end() ? 0 : completed->second;
        out.push_back({QStringLiteral("Tasks"),
                       QStringLiteral("%1 of %2").arg(done).arg(m_state.tasks.size())});
    }
    // Looks at the last sample alone: when it has no cost the row is left out, even if an earlier
    // sample had one.
    if (!m_state.contextSamples.empty() && m_state.contextSamples.back().costUSD) {
        out.push_back({QStringLiteral("Cost"),
                       QString::asprintf("$%.2f", *m_state.contextSamples.back().costUSD)});
    }
    return out;
}

} // namespace morvane
