#pragma once

// The main window's content: the utility rail, a thin divider and the workspace (the
// reading pane with the library panel on its right, or the Claude sessions), with the
// error banner, the drop highlight and the command palette laid over it. What is shown
// follows the settings' workspace and panel flags and the environment's palette flag.

#include <functional>

#include <QWidget>

class QStackedWidget;

namespace morvane {

class AppEnvironment;
class CommandPaletteOverlay;
class DocumentViewer;
class ErrorBanner;
class ErrorBannerPresenter;
class LibraryReadingSource;
class SessionSidebarModel;
class SessionsRoot;
class SessionsWorkspacePresenter;
class UtilityRail;
class ViewEnvironment;

class MainWindowView final : public QWidget {
    Q_OBJECT

public:
    // Builds the library panel for the environment's library model.
    using PanelFactory = std::function<QWidget *(AppEnvironment &, QWidget *parent)>;

    struct Parts {
        // Without one, the library panel over the environment's library model.
        PanelFactory libraryPanel;
        // The rail's button for Claude's answers, placed below the favourites button.
        QWidget *answerButton = nullptr;
    };

    static constexpr int minimumWidth = 840;
    static constexpr int minimumHeight = 520;
    static constexpr int panelWidth = 300;
    static constexpr int readingMinimumWidth = 380;

    MainWindowView(AppEnvironment &environment, Parts parts, QWidget *parent = nullptr);
    ~MainWindowView() override;

    AppEnvironment &environment() const { return m_environment; }
    UtilityRail *rail() const { return m_rail; }
    DocumentViewer *readingPane() const { return m_reader; }
    QWidget *libraryPanel() const { return m_panel; }
    // Made the first time the sessions workspace is shown; null until then.
    SessionsRoot *sessionsRoot() const { return m_sessions; }
    SessionsWorkspacePresenter &sessionsPresenter() const { return *m_sessionsPresenter; }
    ErrorBanner *banner() const { return m_banner; }
    ErrorBannerPresenter &bannerPresenter() const { return *m_bannerPresenter; }
    CommandPaletteOverlay *paletteOverlay() const { return m_palette; }
    QStackedWidget *workspace() const { return m_workspace; }
    bool isShowingSessions() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showWorkspace();
    void makeSessions();
    void showPanel();
    void showPalette();
    void followTypography();
    void followPalette();

    AppEnvironment &m_environment;
    ViewEnvironment *m_viewEnvironment;
    LibraryReadingSource *m_source;
    SessionsWorkspacePresenter *m_sessionsPresenter;
    SessionSidebarModel *m_sessionRows;
    ErrorBannerPresenter *m_bannerPresenter;
    UtilityRail *m_rail;
    QStackedWidget *m_workspace;
    QWidget *m_libraryPage;
    DocumentViewer *m_reader;
    QWidget *m_panelDivider;
    QWidget *m_panel;
    SessionsRoot *m_sessions = nullptr;
    ErrorBanner *m_banner;
    CommandPaletteOverlay *m_palette = nullptr;
};

} // namespace morvane
