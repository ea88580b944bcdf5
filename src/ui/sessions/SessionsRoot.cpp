/*
 * Builds the two pages of the workspace in a stacked layout and keeps them in step with the
 * presenter and the sessions model. Changes are answered at three depths: a new zoom remakes both
 * pages, a new selection, tab or summary remakes only the detail column, and a new state of the
 * same session is handed to the existing pane where that pane can take it. The integration bar
 * floats over the split page and is positioned by hand. m_paneState, m_paneTab and m_agesToldAt
 * record what the detail shows, and later events are compared with them.
 */
#include "ui/sessions/SessionsRoot.hpp"

#include <chrono>

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/SessionSidebarModel.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "ui/sessions/ContextPane.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/sessions/FilesPane.hpp"
#include "ui/sessions/InstallSheet.hpp"
#include "ui/sessions/InstructionsPane.hpp"
#include "ui/sessions/IntegrationBar.hpp"
#include "ui/sessions/OverviewPane.hpp"
#include "ui/sessions/SessionHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SessionSidebar.hpp"
#include "ui/sessions/SessionTabBar.hpp"
#include "ui/sessions/SessionsEmptyState.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/sessions/TaskBoardPane.hpp"
#include "ui/sessions/TimelinePane.hpp"
#include "ui/sessions/UpdatingPane.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

QWidget *installSheet(ClaudeIntegrationModel &model, std::function<void()> onClose)
{
    return new InstallSheet(model, std::move(onClose));
}

} // namespace

SessionsRoot::SessionsRoot(SessionsWorkspacePresenter &presenter, SessionSidebarModel &rows,
                           QWidget *parent)
    : QWidget(parent), m_presenter(presenter), m_rows(rows),
      m_paneFactory([this](ClaudeSessionsModel::Tab tab, const ClaudeSessionState &state,
                           const std::optional<ClaudeSummary> &summary, double zoom) -> QWidget * {
          using Tab = ClaudeSessionsModel::Tab;
          switch (tab) {
          case Tab::overview:
              return new OverviewPane(state, summary, m_advisor, m_paste, m_now, zoom);
          case Tab::tasks:
              return new TaskBoardPane(state, m_now(), zoom);
          case Tab::timeline:
              return new TimelinePane(state, m_now, zoom);
          case Tab::context:
              return new ContextPane(state, m_narratives, m_advisor, m_paste, m_now, zoom);
          case Tab::instructions:
              return new InstructionsPane(state, zoom);
          case Tab::files:
              return new FilesPane(state, m_now, zoom);
          }
          // Reached only by a value outside the enumeration. rebuildDetail uses the result without
          // a null check, so a widget is returned even then.
          return new QWidget;
      }),
      m_sheetFactory(installSheet), m_stack(new QStackedLayout(this)),
      m_environment(new EnvironmentFollower(this))
{
    setAutoFillBackground(true);
    auto &sessions = presenter.sessions();
    connect(&presenter, &SessionsWorkspacePresenter::contentChanged, this,
            &SessionsRoot::showContent);
    connect(&presenter, &SessionsWorkspacePresenter::zoomChanged, this, &SessionsRoot::rebuild);
    connect(&presenter, &SessionsWorkspacePresenter::summariesChanged, this,
            &SessionsRoot::rebuildDetail);
    connect(&presenter, &SessionsWorkspacePresenter::showingInstallerChanged, this,
            &SessionsRoot::showSheet);
    connect(&sessions, &ClaudeSessionsModel::statesChanged, this, &SessionsRoot::updateDetail);
    connect(&sessions, &ClaudeSessionsModel::selectedSessionIDChanged, this,
            &SessionsRoot::rebuildDetail);
    connect(&sessions, &ClaudeSessionsModel::tabChanged, this, &SessionsRoot::rebuildDetail);
    connect(m_environment, &EnvironmentFollower::changed, this, &SessionsRoot::restyle);
    restyle();
    rebuild();
}

// The factory must be callable and must return a widget, since rebuildDetail runs it at once
// whenever a session is selected and dereferences the result. The scroll area then owns that
// widget.
void SessionsRoot::setPaneFactory(PaneFactory factory)
{
    m_paneFactory = std::move(factory);
    rebuildDetail();
}

// The pointers are borrowed, not owned. They reach a pane only when it is built, so the one on
// display keeps what it was given until the next rebuildDetail.
void SessionsRoot::setAdviceServices(CompactAdvisorModel *advisor, ClipboardPasteController *paste)
{
    m_advisor = advisor;
    m_paste = paste;
}

void SessionsRoot::setNarrativeModel(ContextNarrativeModel *narratives)
{
    m_narratives = narratives;
    rebuildDetail();
}

// An empty function is replaced by the system clock, because m_now is called unchecked and an
// empty std::function would throw.
void SessionsRoot::setClock(Now now)
{
    m_now = now ? std::move(now) : Now([] { return Clock::now(); });
    rebuildDetail();
}

// Used the next time a sheet is opened; one already open keeps its content.
void SessionsRoot::setSheetFactory(SheetFactory factory)
{
    m_sheetFactory = std::move(factory);
}

bool SessionsRoot::isShowingSplit() const
{
    return m_stack->currentWidget() == m_split;
}

void SessionsRoot::restyle()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color(m_environment->environment().palette().canvas));
    setPalette(colours);
}

// Remakes both pages, because their views receive the zoom only when constructed. The old pages
// leave the stack at once but are deleted later, in case the call came from a signal of one of
// their children.
void SessionsRoot::rebuild()
{
    const double zoom = m_presenter.zoom();
    const SessionsLook look(this, zoom);
    if (m_empty != nullptr) {
        m_stack->removeWidget(m_empty);
        m_empty->deleteLater();
    }
    if (m_split != nullptr) {
        m_stack->removeWidget(m_split);
        m_split->deleteLater();
    }
    m_empty = new SessionsEmptyState(
        m_presenter, [this] { m_presenter.showInstaller(); }, zoom);
    m_split = new QWidget;
    auto *row = new QHBoxLayout(m_split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SessionSidebar(m_presenter.sessions(), m_rows, zoom);
    row->addWidget(m_sidebar);
    row->addWidget(new Divider(Qt::Vertical));
    m_detailHolder = new QWidget;
    m_detailHolder->setMinimumWidth(look.px(380));
    m_detail = new QVBoxLayout(m_detailHolder);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(0);
    row->addWidget(m_detailHolder, 1);
    // The bar is a child of the split page but not in its row layout, so it can overlap the
    // columns. That also means no layout moves it; the event filter installed next does so through
    // placeBar.
    m_bar = new IntegrationBar(m_presenter, zoom, m_split);
    m_split->installEventFilter(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_split);
    // Must follow the new m_detail: it clears m_header and m_pane, which still point into the page
    // being deleted, and then fills the new column. showContent comes last because a stacked
    // layout makes the first page added current, whatever the presenter wants.
    rebuildDetail();
    showContent();
}

void SessionsRoot::rebuildDetail()
{
    if (m_detail == nullptr) {
        return;
    }
    // takeAt hands over the layout item, which is deleted here, but not its widget. The widget is
    // hidden at once so that it does not linger over its successors until deleteLater takes
    // effect. The pane goes with the scroll area that holds it.
    while (QLayoutItem *item = m_detail->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_pane = nullptr;
    m_header = nullptr;
    const auto state = m_presenter.sessions().selected();
    // Stored even when nothing is selected, so that updateDetail and refreshAges see there is no
    // state to refresh.
    m_paneState = state;
    if (!state) {
        return; // an empty, transparent detail
    }
    const double zoom = m_presenter.zoom();
    m_header = new SessionHeader(*state, zoom);
    m_detail->addWidget(m_header);
    m_detail->addWidget(new SessionTabBar(m_presenter, zoom));
    m_detail->addWidget(new Divider(Qt::Horizontal));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_pane = m_paneFactory(m_presenter.tab(), *state, m_presenter.summary(state->session.id), zoom);
    m_paneTab = m_presenter.tab();
    m_pane->setAutoFillBackground(false);
    scroll->setWidget(m_pane);
    m_detail->addWidget(scroll, 1);
    m_agesToldAt = m_now();
}

// Chooses the cheapest answer to a change of states: nothing if the selected session's state and
// the tab are as shown, an in-place update if the session and tab match and the pane is an
// UpdatingPane, otherwise a full rebuild. For example, a new state of the selected session on a
// tab whose pane is no UpdatingPane rebuilds the detail, which gets a new scroll area.
void SessionsRoot::updateDetail()
{
    const auto state = m_presenter.sessions().selected();
    if (m_header && m_paneState == state && m_presenter.tab() == m_paneTab) {
        return; // an event of another session: what is shown stays as it is
    }
    auto *updating = dynamic_cast<UpdatingPane *>(m_pane);
    if (!state || !updating || !m_header || !m_paneState ||
        state->session.id != m_paneState->session.id || m_presenter.tab() != m_paneTab) {
        rebuildDetail();
        return;
    }
    m_paneState = state;
    // The same session on the same tab: the pane takes the new state in place and keeps its
    // scroll position; the header is cheap to lay out again.
    auto *header = new SessionHeader(*state, m_presenter.zoom());
    // replaceWidget returns the old layout item, which the caller must delete. The old header
    // itself is only out of the layout and is hidden and deleted separately.
    delete m_detail->replaceWidget(m_header, header);
    m_header->hide();
    m_header->deleteLater();
    m_header = header;
    updating->setState(*state);
    m_agesToldAt = m_now();
}

void SessionsRoot::showContent()
{
    const bool split = m_presenter.content() == SessionsWorkspacePresenter::Content::split;
    m_stack->setCurrentWidget(split ? m_split : static_cast<QWidget *>(m_empty));
    if (split) {
        placeBar();
    }
}

// Needs both pages' parts in place, and runs again whenever the split page is resized, shown or
// laid out anew. With an inset of 10 and a bar 40 high, a page of 800 by 600 puts the bar at (10,
// 550), 780 wide, and keeps a foot of 50 free.
void SessionsRoot::placeBar()
{
    if (m_bar == nullptr || m_split == nullptr) {
        return;
    }
    const SessionsLook look(this, m_presenter.zoom());
    const int inset = look.px(10);
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(inset, m_split->height() - inset - height,
                       std::max(0, m_split->width() - 2 * inset), height);
    m_bar->raise();
    // The bar lies over the foot of both columns. What they scroll ends above it, or their
    // last rows could never be brought out from under it.
    const int foot = inset + height;
    m_sidebar->setFootInset(foot);
    m_detail->setContentsMargins(0, 0, 0, foot);
}

bool SessionsRoot::eventFilter(QObject *watched, QEvent *event)
{
    // A page replaced by rebuild may still deliver events before it is deleted; comparing with the
    // current m_split ignores them. The event is passed on afterwards, so the page handles it as
    // usual.
    if (watched == m_split && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                               event->type() == QEvent::LayoutRequest)) {
        placeBar();
    }
    return QWidget::eventFilter(watched, event);
}

bool SessionsRoot::event(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        refreshAges(event->type() == QEvent::Show);
    }
    return QWidget::event(event);
}

void SessionsRoot::refreshAges(bool shown)
{
    // Ages ("3 min. ago") are worked out as a pane takes its state. A pane that takes the
    // same state again keeps its scroll position; the task board is made anew, only when
    // the workspace is shown, so that coming back to the window keeps its place.
    // A pane that told them within the last second (the root is made as it is first shown)
    // is left alone.
    const Date now = m_now();
    // The absolute difference also covers a clock that has stepped back. Ages told at 12:00:00 are
    // left alone at 12:00:00.4 and worked out again at 12:03.
    if (m_pane == nullptr || !m_paneState ||
        std::chrono::abs(now - m_agesToldAt) < std::chrono::seconds(1)) {
        return;
    }
    if (auto *updating = dynamic_cast<UpdatingPane *>(m_pane)) {
        updating->setState(*m_paneState);
        m_agesToldAt = now;
    } else if (shown && m_paneTab == ClaudeSessionsModel::Tab::tasks) {
        rebuildDetail();
    }
}

// Makes the dialog match the presenter's flag and is safe to call twice: an open sheet is kept,
// and an absent one needs no closing. The QPointer turns null once the dialog is deleted, which
// lets the next request create a new one.
void SessionsRoot::showSheet()
{
    if (!m_presenter.isShowingInstaller()) {
        if (m_sheet) {
            m_sheet->hide();
            m_sheet->deleteLater();
        }
        return;
    }
    if (m_sheet) {
        return;
    }
    m_sheet = new QDialog(this);
    m_sheet->setWindowTitle(QStringLiteral("Claude Code integration"));
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->resize(620, 520);
    auto *layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content closes the sheet by clearing the presenter's flag. That brings control back to
    // showSheet, which hides and deletes the dialog, so both the content and the dialog's own
    // dismissal take one path.
    layout->addWidget(
        m_sheetFactory(m_presenter.integration(), [this] { m_presenter.closeInstaller(); }));
    // Dismissed by the system (Escape, the window's close button): the flag follows.
    connect(m_sheet, &QDialog::finished, this, [this] { m_presenter.closeInstaller(); });
    m_sheet->show();
}

} // namespace morvane
