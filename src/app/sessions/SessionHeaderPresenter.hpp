#pragma once

// What the header of the selected session says: its running time, its status word and the
// row of metrics (model, worktree, events, tasks done, cost of the latest sample).

#include <vector>

#include <QLocale>
#include <QString>

#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace morvane {

class SessionHeaderPresenter {
public:
    struct Metric {
        QString label;
        QString value;
        bool operator==(const Metric &) const = default;
    };

    explicit SessionHeaderPresenter(const ClaudeSessionState &state,
                                    const QLocale &locale = QLocale());

    QString projectName() const;
    // Absent when the session has no branch.
    std::optional<QString> branch() const;
    const ClaudeSessionStatus &status() const { return m_state.session.status; }
    // From the start to the end, or to the last activity while it runs: "45m", "2h 5m".
    QString duration() const;
    QString statusLabel() const;
    std::vector<Metric> metrics() const;

private:
    const ClaudeSessionState &m_state;
    QLocale m_locale;
};

} // namespace morvane
