#pragma once

// The sessions workspace as a whole: whether it shows the empty state or the split of
// sidebar and detail, the six detail tabs, the integration bar, the empty state's texts, the
// install sheet's flag (one for both branches, so a sheet opened from the empty state stays
// open when the first session arrives) and the zoom every size of the workspace is
// multiplied by. Writes only the selected tab of the sessions model and its own flag.

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/sessions/SessionComponents.hpp"
#include "core/claude/install/ClaudeInstallManifest.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"

namespace morvane {

class ClaudeIntegrationModel;
class SettingsStore;

class SessionsWorkspacePresenter final : public QObject {
    Q_OBJECT

public:
    enum class Content { empty, split };

    struct IntegrationBar {
        QString symbol;
        PaletteRole tint;
        QString text;
        QString buttonTitle;
        bool operator==(const IntegrationBar &) const = default;
    };

    struct ReadRow {
        QString path;
        QString role;
    };

    // The summary presented for a session, none when none has been.
    using SummaryLookup = std::function<std::optional<ClaudeSummary>(const ClaudeSessionID &)>;

    SessionsWorkspacePresenter(ClaudeSessionsModel &sessions, ClaudeIntegrationModel &integration,
                               QObject *parent = nullptr);

    ClaudeSessionsModel &sessions() const { return m_sessions; }
    ClaudeIntegrationModel &integration() const { return m_integration; }

    Content content() const;

    static QString tabTitle(ClaudeSessionsModel::Tab tab);
    ClaudeSessionsModel::Tab tab() const { return m_sessions.tab(); }
    void selectTab(ClaudeSessionsModel::Tab tab) { m_sessions.setTab(tab); }

    // Summaries come from whoever presents them; the workspace only asks.
    void setSummaryLookup(SummaryLookup lookup);
    std::optional<ClaudeSummary> summary(const ClaudeSessionID &id) const;
    // Tells the workspace that a summary was presented or withdrawn.
    void summariesDidChange() { emit summariesChanged(); }

    // Whether generated summaries are on: they send session text to the model through the
    // claude tool, so the workspace stops saying that nothing leaves the machine.
    bool summariesSendText() const { return m_summariesSendText; }
    void setSummariesSendText(bool sends);

    static IntegrationBar integrationBar(const ClaudeIntegrationState &state);
    IntegrationBar integrationBar() const;

    bool isShowingInstaller() const { return m_isShowingInstaller; }
    void showInstaller() { setShowingInstaller(true); }
    void closeInstaller() { setShowingInstaller(false); }

    // Takes the zoom and whether summaries send text from the settings, now and on change.
    void follow(const SettingsStore &settings);
    static bool summariesSendText(const SettingsStore &settings);

    // Every size the workspace draws (fonts, paddings, widths) is multiplied by it.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // The empty state.
    static QString emptyTitle() { return QStringLiteral("No Claude Code sessions yet"); }
    QString emptyExplanation() const;
    static QString setUpTitle() { return QStringLiteral("Set up integration\u2026"); }
    static QString readHeading() { return QStringLiteral("Morvane will read"); }
    static const std::vector<ReadRow> &readRows();

signals:
    void contentChanged();
    void integrationBarChanged();
    void showingInstallerChanged();
    void summariesChanged();
    void summariesSendTextChanged();
    void zoomChanged();

private:
    void setShowingInstaller(bool showing);

    ClaudeSessionsModel &m_sessions;
    ClaudeIntegrationModel &m_integration;
    SummaryLookup m_summaryLookup;
    bool m_summariesSendText = false;
    bool m_isShowingInstaller = false;
    double m_zoom = 1.0;
    Content m_content;
};

} // namespace morvane
