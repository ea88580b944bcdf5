#pragma once

// The sidebar's two lists, "Active" and "Recent", as one flat list model: a heading row
// before each list that has sessions, then one row per session in the sessions model's
// order. Follows the sessions model by rows (inserted, moved, removed, changed by session
// id), so the view keeps its scroll position; writes back only the selection.

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

class SessionSidebarModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind { heading, session };

    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind as int
        SessionIDRole,               // the session's raw id
        BranchRole,                  // the git branch, null without one
        TimeRole,                    // "just now", "5 min. ago", evaluated on each read
        WaitingRole,                 // bool: the "waiting on you" line shows
        ContextFractionRole,         // double in [0, 1]; null without a sample
        SelectedRole,                // bool
    };

    struct Row {
        RowKind kind = RowKind::session;
        QString title; // the heading, or the project name
        std::optional<ClaudeSessionID> id;
        std::optional<QString> branch;
        Date lastActivityAt{};
        ClaudeSessionStatus status;
        std::optional<double> contextFraction;
        bool isSelected = false;

        bool operator==(const Row &) const = default;
        QString key() const;
    };

    using Now = std::function<Date()>;

    explicit SessionSidebarModel(ClaudeSessionsModel &sessions, Now now = {},
                                 QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Row &rowAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // The row of a session, or -1 when it is not listed (filtered out).
    int rowOf(const ClaudeSessionID &id) const;
    // A click: selects the row's session; a heading selects nothing.
    void activate(int row);
    // The up and down keys: selects the session `delta` sessions from the selected one,
    // passing over the headings and stopping at the ends; without a listed selection, the
    // first session (down) or the last (up). Returns the row selected, or -1 for none.
    int step(int delta);

    static QString waitingText() { return QStringLiteral("waiting on you"); }
    static QString filterPlaceholder() { return QStringLiteral("Filter sessions"); }
    // The hint beside the filter; the sidebar binds no key to it.
    static QString filterHint();
    // The share of the window the latest sample uses, capped at 1; 0 without a window.
    static std::optional<double> contextFraction(const ClaudeSessionState &state);
    QString timeText(Date lastActivityAt) const;

private:
    std::vector<Row> buildRows() const;
    void apply(std::vector<Row> next);

    ClaudeSessionsModel &m_sessions;
    Now m_now;
    std::vector<Row> m_rows;
};

} // namespace morvane
