#pragma once

// The sessions workspace: the empty state while no session is known, else the sidebar
// beside the selected session's detail (header, tabs, pane) with the integration bar over
// their foot. The install sheet hangs on the workspace itself, so it stays open when the
// workspace switches between the empty state and the split. Every size is multiplied by
// the presenter's zoom; a zoom change rebuilds the views (the state they show lives in the
// models).

#include <functional>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"

class QStackedLayout;
class QVBoxLayout;

namespace morvane {

class ClaudeIntegrationModel;
class ClipboardPasteController;
class CompactAdvisorModel;
class ContextNarrativeModel;
class EnvironmentFollower;
class IntegrationBar;
class SessionSidebar;
class SessionHeader;
class SessionSidebarModel;
class SessionsEmptyState;
class SessionsWorkspacePresenter;

class SessionsRoot : public QWidget {
    Q_OBJECT

public:
    using Now = std::function<Date()>;
    // The pane of a tab for a session.
    using PaneFactory =
        std::function<QWidget *(ClaudeSessionsModel::Tab, const ClaudeSessionState &,
                                const std::optional<ClaudeSummary> &, double zoom)>;
    // The install sheet's content over the integration model; `onClose` closes it.
    using SheetFactory =
        std::function<QWidget *(ClaudeIntegrationModel &, std::function<void()> onClose)>;

    SessionsRoot(SessionsWorkspacePresenter &presenter, SessionSidebarModel &rows,
                 QWidget *parent = nullptr);

    void setPaneFactory(PaneFactory factory);
    void setSheetFactory(SheetFactory factory);
    // The application's compaction advisor and paste controller, handed to the advice
    // blocks of the overview and context tabs; without an advisor both are left out.
    void setAdviceServices(CompactAdvisorModel *advisor, ClipboardPasteController *paste);
    // The application's narrative model, handed to the context tab's narrative card;
    // without it the card is left out.
    void setNarrativeModel(ContextNarrativeModel *narratives);
    // The time the panes tell ages against and the models decide at; the system clock
    // unless set.
    void setClock(Now now);

    SessionsEmptyState *emptyState() const { return m_empty; }
    SessionSidebar *sidebar() const { return m_sidebar; }
    IntegrationBar *integrationBar() const { return m_bar; }
    QWidget *pane() const { return m_pane; }
    QDialog *sheet() const { return m_sheet; }
    bool isShowingSplit() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The pane's ages are worked out again when the workspace is shown and when its window
    // becomes active: the user may come back long after.
    bool event(QEvent *event) override;

private:
    void rebuild();
    void rebuildDetail();
    void updateDetail();
    void showContent();
    void placeBar();
    void showSheet();
    void restyle();
    void refreshAges(bool shown);

    SessionsWorkspacePresenter &m_presenter;
    SessionSidebarModel &m_rows;
    CompactAdvisorModel *m_advisor = nullptr;
    ClipboardPasteController *m_paste = nullptr;
    ContextNarrativeModel *m_narratives = nullptr;
    Now m_now = [] { return Clock::now(); };
    PaneFactory m_paneFactory;
    SheetFactory m_sheetFactory;
    QStackedLayout *m_stack;
    QWidget *m_split = nullptr;
    QVBoxLayout *m_detail = nullptr;
    QWidget *m_detailHolder = nullptr;
    SessionsEmptyState *m_empty = nullptr;
    SessionSidebar *m_sidebar = nullptr;
    IntegrationBar *m_bar = nullptr;
    SessionHeader *m_header = nullptr;
    QWidget *m_pane = nullptr;
    // The state the header and pane show, and the tab: an event of another session leaves
    // them alone.
    std::optional<ClaudeSessionState> m_paneState;
    ClaudeSessionsModel::Tab m_paneTab{};
    // When the shown pane last worked out its ages ("3 min. ago").
    Date m_agesToldAt{};
    QPointer<QDialog> m_sheet;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
