/*
 * Turns the sessions model, the integration model, a summary lookup and the settings into the
 * values the workspace reads. Content and the integration bar are worked out from the models on
 * each call, while the zoom, the installer flag and the summary flag are stored here. Those stored
 * values are compared before they change, so their signals fire only on a real change. Both models
 * are held by reference and must outlive the presenter.
 */
#include "app/sessions/SessionsWorkspacePresenter.hpp"

#include <cmath>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/ClaudeIntegrationStatus.hpp"
#include "app/settings/SettingsStore.hpp"

namespace morvane {

// m_content is initialised by calling content(), which reads m_sessions. This works because
// m_sessions is declared before m_content in the class; member order, not the order of this list,
// decides.
SessionsWorkspacePresenter::SessionsWorkspacePresenter(ClaudeSessionsModel &sessions,
                                                       ClaudeIntegrationModel &integration,
                                                       QObject *parent)
    : QObject(parent), m_sessions(sessions), m_integration(integration), m_content(content())
{
    connect(&m_sessions, &ClaudeSessionsModel::statesChanged, this, [this] {
        const Content now = content();
        // m_content remembers the last form announced, so only a crossing between no sessions and
        // some is signalled. Going from zero to one session emits; going from one to two does not.
        if (now != m_content) {
            m_content = now;
            emit contentChanged();
        }
    });
    connect(&m_integration, &ClaudeIntegrationModel::stateChanged, this,
            &SessionsWorkspacePresenter::integrationBarChanged);
}

SessionsWorkspacePresenter::Content SessionsWorkspacePresenter::content() const
{
    return m_sessions.states().empty() ? Content::empty : Content::split;
}

QString SessionsWorkspacePresenter::tabTitle(ClaudeSessionsModel::Tab tab)
{
    using Tab = ClaudeSessionsModel::Tab;
    // There is no default case, so a compiler can warn when a tab is added without a title. The
    // files case leaves the switch to share the final return, which gives every path a value.
    switch (tab) {
    case Tab::overview:
        return QStringLiteral("Overview");
    case Tab::context:
        return QStringLiteral("Context");
    case Tab::tasks:
        return QStringLiteral("Tasks");
    case Tab::timeline:
        return QStringLiteral("Timeline");
    case Tab::instructions:
        return QStringLiteral("Instructions");
    case Tab::files:
        break;
    }
    return QStringLiteral("Files");
}

void SessionsWorkspacePresenter::setSummaryLookup(SummaryLookup lookup)
{
    // std::function values cannot be compared with each other, so a new lookup is announced every
    // time.
    m_summaryLookup = std::move(lookup);
    emit summariesChanged();
}

std::optional<ClaudeSummary> SessionsWorkspacePresenter::summary(const ClaudeSessionID &id) const
{
    // Calling an empty std::function throws, so a lookup that has not been set reads as no
    // summary.
    return m_summaryLookup ? m_summaryLookup(id) : std::nullopt;
}

void SessionsWorkspacePresenter::setSummariesSendText(bool sends)
{
    if (sends == m_summariesSendText) {
        return;
    }
    m_summariesSendText = sends;
    emit summariesSendTextChanged();
}

SessionsWorkspacePresenter::IntegrationBar
SessionsWorkspacePresenter::integrationBar(const ClaudeIntegrationState &state)
{
    // The standing is the one the settings block shows; the bar says "not installed" in
    // the workspace's own words, next to the sessions it concerns.
    const auto status = ClaudeIntegrationStatus::of(state);
    using Standing = ClaudeIntegrationStatus::Standing;
    switch (status.standing) {
    case Standing::notInstalled:
        // Only the standing decides here: the symbol, tint and text from the status are all
        // replaced, whereas the other two standings keep them and differ only in the button title.
        return {
            QStringLiteral("bolt.slash"), &MorvanePalette::branch,
            QStringLiteral("Not watching yet \u2014 these sessions will not update on their own."),
            QStringLiteral("Set up\u2026")};
    case Standing::needsRepair:
        return {status.symbol, status.tint, status.text, ClaudeIntegrationStatus::repairTitle()};
    case Standing::watching:
        break;
    }
    return {status.symbol, status.tint, status.text, QStringLiteral("Manage\u2026")};
}

SessionsWorkspacePresenter::IntegrationBar SessionsWorkspacePresenter::integrationBar() const
{
    return integrationBar(m_integration.state());
}

void SessionsWorkspacePresenter::setShowingInstaller(bool showing)
{
    if (showing == m_isShowingInstaller) {
        return;
    }
    m_isShowingInstaller = showing;
    emit showingInstallerChanged();
}

bool SessionsWorkspacePresenter::summariesSendText(const SettingsStore &settings)
{
    // Both conditions must hold: with summaries switched on but the mode at metadataOnly, the
    // result is false.
    return settings.claudePrivacyMode() != ClaudePrivacyMode::metadataOnly &&
           settings.generatesClaudeSummaries();
}

void SessionsWorkspacePresenter::follow(const SettingsStore &settings)
{
    // One handler serves all three settings and takes both values again; the setters drop
    // whichever did not change. The store is captured by reference, and Qt ends the connections
    // when either the store or this presenter is destroyed.
    const auto update = [this, &settings] {
        setSummariesSendText(summariesSendText(settings));
        setZoom(settings.sessionsZoom());
    };
    connect(&settings, &SettingsStore::claudePrivacyModeChanged, this, update);
    connect(&settings, &SettingsStore::generatesClaudeSummariesChanged, this, update);
    connect(&settings, &SettingsStore::sessionsZoomChanged, this, update);
    // Connecting does not replay earlier changes, so the current values are taken once by hand.
    update();
}

void SessionsWorkspacePresenter::setZoom(double zoom)
{
    // NaN needs the finite check because it is not <= 0, and it would never equal m_zoom below, so
    // it would signal on each call. Correcting comes before comparing: at zoom 1.0, a request for
    // 0 becomes 1.0 and emits nothing.
    if (!std::isfinite(zoom) || zoom <= 0) {
        zoom = 1.0;
    }
    if (zoom == m_zoom) {
        return;
    }
    m_zoom = zoom;
    emit zoomChanged();
}

QString SessionsWorkspacePresenter::emptyExplanation() const
{
    const QString first = QStringLiteral("Morvane can watch your Claude Code sessions locally.");
    if (m_summariesSendText) {
        return first + QLatin1Char('\n') +
               QStringLiteral("Summaries send session text to the model through the claude tool.");
    }
    return first + QLatin1Char('\n') + QStringLiteral("Nothing leaves this machine.");
}

const std::vector<SessionsWorkspacePresenter::ReadRow> &SessionsWorkspacePresenter::readRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<ReadRow> rows{
        {QStringLiteral("~/.claude/settings.json"), QStringLiteral("hooks and status line")},
        {QStringLiteral("~/.claude/projects/"), QStringLiteral("transcripts")},
        {QStringLiteral("~/.claude/sessions/"), QStringLiteral("live sessions")},
    };
    return rows;
}

} // namespace morvane
