#include "ui/shell/MainWindowView.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QUrl>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/library/LibraryReadingSource.hpp"
#include "app/sessions/SessionSidebarModel.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/ErrorBannerPresenter.hpp"
#include "core/settings/Typography.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/documents/FileDropArea.hpp"
#include "ui/documents/FileDropOverlay.hpp"
#include "ui/documents/FileViews.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/palette/CommandPaletteOverlay.hpp"
#include "ui/sessions/SessionsRoot.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/ErrorBanner.hpp"
#include "ui/shell/UtilityRail.hpp"

namespace morvane {

namespace {

// A one-point line in the border colour, starting `topInset` below the top.
class BorderLine final : public QWidget {
public:
    BorderLine(int topInset, QWidget *parent)
        : QWidget(parent), m_topInset(topInset), m_environment(new EnvironmentFollower(this))
    {
        setFixedWidth(1);
        connect(m_environment, &EnvironmentFollower::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, m_topInset, 1, height() - m_topInset),
                         color(m_environment->environment().palette().border));
    }

private:
    int m_topInset;
    EnvironmentFollower *m_environment;
};

} // namespace

MainWindowView::MainWindowView(AppEnvironment &environment, Parts parts, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_viewEnvironment(new ViewEnvironment(this)),
      m_source(new LibraryReadingSource(environment.libraryModel(), this)),
      m_sessionsPresenter(
          new SessionsWorkspacePresenter(environment.sessions(), environment.integration(), this)),
      m_sessionRows(new SessionSidebarModel(environment.sessions(), {}, this)),
      m_bannerPresenter(ErrorBannerPresenter::follow(environment, this))
{
    setAutoFillBackground(false);
    auto &settings = environment.settings();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rail = new UtilityRail(environment, parts.answerButton, this);
    row->addWidget(m_rail);
    row->addWidget(new BorderLine(UtilityRail::stripTop, this));

    m_workspace = new QStackedWidget(this);
    row->addWidget(m_workspace, 1);

    m_libraryPage = new QWidget(m_workspace);
    // In the stack before it is filled: the stack shows its first page as it is added, which
    // would lay the whole page out once at no size in particular before the window is shown.
    m_workspace->addWidget(m_libraryPage);
    auto *library = new QHBoxLayout(m_libraryPage);
    library->setContentsMargins(0, 0, 0, 0);
    library->setSpacing(0);
    // While a file is edited, the source editor with its live preview, on the file's own
    // undo history.
    m_reader = new DocumentViewer(
        *m_source,
        standardFileViews(*m_source, environment.files(), environment.undoHistories(),
                          environment.fileActions(), environment.home().string()),
        m_libraryPage);
    m_reader->setLeastWidth(readingMinimumWidth);
    library->addWidget(m_reader, 1);
    m_panelDivider = new BorderLine(0, m_libraryPage);
    library->addWidget(m_panelDivider);
    m_panel = parts.libraryPanel
                  ? parts.libraryPanel(environment, m_libraryPage)
                  : new LibraryPanel(environment.libraryModel(), environment.repository(),
                                     environment.fileActions(), m_libraryPage);
    m_panel->setFixedWidth(panelWidth);
    library->addWidget(m_panel);

    m_sessionsPresenter->follow(settings);
    auto &sessions = environment.sessions();
    m_sessionsPresenter->setSummaryLookup(
        [&sessions](const ClaudeSessionID &id) { return sessions.summary(id); });
    connect(&sessions, &ClaudeSessionsModel::summariesChanged, m_sessionsPresenter,
            &SessionsWorkspacePresenter::summariesDidChange);

    m_banner = new ErrorBanner(*m_bannerPresenter, this);
    // Files dragged over any part of the window open in the reading pane; the overlay says
    // beforehand which of them will.
    new FileDropArea(
        this,
        [&environment](std::vector<std::filesystem::path> files) {
            environment.openFiles(std::move(files));
        },
        [&environment](const std::string &message) { environment.setFileFailure(message); });

    connect(&settings, &SettingsStore::workspaceModeChanged, this, &MainWindowView::showWorkspace);
    connect(&settings, &SettingsStore::showsLibraryPanelChanged, this, &MainWindowView::showPanel);
    connect(&environment, &AppEnvironment::paletteOpenChanged, this, &MainWindowView::showPalette);
    connect(&settings, &SettingsStore::typesetChanged, this, &MainWindowView::followTypography);
    connect(&settings, &SettingsStore::textScaleChanged, this, &MainWindowView::followTypography);
    connect(m_viewEnvironment, &ViewEnvironment::paletteChanged, this,
            &MainWindowView::followPalette);
    followTypography();
    followPalette();
    showWorkspace();
    showPanel();
    showPalette();
}

MainWindowView::~MainWindowView() = default;

QSize MainWindowView::minimumSizeHint() const
{
    // The window's least size. In the library, a reading pane that needs more than its own
    // least (a file edited beside its preview) widens it: the window grows rather than
    // laying the pane's parts over each other. The page's least width comes from fixed and
    // least widths only, never from the length of a text.
    QSize least(minimumWidth, minimumHeight);
    if (!isShowingSessions()) {
        least.setWidth(std::max(least.width(),
                                UtilityRail::width + 1 + m_libraryPage->minimumSizeHint().width()));
    }
    return least;
}

bool MainWindowView::isShowingSessions() const
{
    return m_sessions != nullptr && m_workspace->currentWidget() == m_sessions;
}

void MainWindowView::followTypography()
{
    const auto &settings = m_environment.settings();
    m_viewEnvironment->setTextScale(settings.textScale());
    m_viewEnvironment->setTypography(Typography{settings.typeset(), settings.textScale()});
}

void MainWindowView::followPalette()
{
    // The reading pane takes its canvas when it is made; a later theme reaches it here.
    QPalette canvas = m_reader->palette();
    canvas.setColor(QPalette::Window, color(m_viewEnvironment->palette().canvas));
    m_reader->setPalette(canvas);
    // Its header and empty state take their colours when they are made, too.
    m_reader->refresh();
    update();
}

void MainWindowView::showWorkspace()
{
    const bool sessions = m_environment.settings().workspaceMode() == WorkspaceMode::sessions;
    if (sessions && m_sessions == nullptr) {
        makeSessions();
    }
    m_workspace->setCurrentWidget(sessions ? static_cast<QWidget *>(m_sessions) : m_libraryPage);
    updateGeometry();
}

// The sessions workspace is made when it is first shown: a start in the library does not
// build views nobody sees, nor keep them up to date while hidden.
void MainWindowView::makeSessions()
{
    m_sessions = new SessionsRoot(*m_sessionsPresenter, *m_sessionRows, m_workspace);
    m_sessions->setAdviceServices(&m_environment.compactAdvisor(),
                                  &m_environment.pasteController());
    m_sessions->setNarrativeModel(&m_environment.narratives());
    m_workspace->addWidget(m_sessions);
}

void MainWindowView::showPanel()
{
    const bool shows = m_environment.settings().showsLibraryPanel();
    m_panelDivider->setVisible(shows);
    m_panel->setVisible(shows);
}

void MainWindowView::showPalette()
{
    const bool open = m_environment.isPaletteOpen();
    if (open && !m_palette) {
        QPointer<AppEnvironment> target(&m_environment);
        PaletteHost host;
        host.close = [target] {
            if (target) {
                target->setPaletteOpen(false);
            }
        };
        host.perform = [target](const AppAction &action) {
            if (target) {
                target->perform(action);
            }
        };
        host.offers = [target](const AppAction &action) {
            return target && target->offersInTheShownWorkspace(action);
        };
        host.showLibrary = [target] {
            if (target) {
                target->perform(AppAction::showWorkspace(WorkspaceMode::library));
            }
        };
        m_palette = new CommandPaletteOverlay(m_environment.libraryModel(), host, this);
        m_palette->show();
        m_palette->raise();
    } else if (!open && m_palette) {
        m_palette->hide();
        m_palette->deleteLater();
        m_palette = nullptr;
        // The keys go back to the window, not to a widget that is going away.
        setFocus();
    }
}

void MainWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &palette = m_viewEnvironment->palette();
    painter.fillRect(rect(), color(palette.canvas));
}

} // namespace morvane
