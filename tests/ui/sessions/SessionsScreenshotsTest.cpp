// Pictures of the sessions workspace in a light and a dark theme: the recorded Claude Code
// session among several others, its summary, the empty state and the bar asking for a
// repair. Written as PNG files to $MORVANE_SCREENSHOTS when it is set.

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "support/SessionStates.hpp"
#include "ui/sessions/InstallSheet.hpp"
#include "ui/sessions/SessionsWorkspaceFixture.hpp"
#include "ui/shared/ThemeApplier.hpp"

namespace morvane {
namespace {

// Several sessions around the recorded one, ages counted back from its last activity.
std::vector<ClaudeSessionState> severalSessions(Date now)
{
    auto recorded = test::recordedSession(true);
    recorded.session.status = ClaudeSessionStatus::active();
    recorded.session.lastActivityAt = now - std::chrono::seconds(8);
    recorded.session.startedAt = now - std::chrono::minutes(14);
    recorded.session.gitBranch = "checkout-retry";

    auto waiting =
        test::sessionState("w", "/home/dev/projects/payments-service-with-a-long-name",
                           "feature/declined-card-retries", ClaudeSessionStatus::waiting(),
                           now - std::chrono::minutes(2));
    waiting.contextSamples = {test::contextSample(200000, 151000, 19000, 2.31)};
    for (int i = 0; i < 5; ++i) {
        ClaudeTask task;
        task.id = std::to_string(i);
        task.status = i < 2 ? ClaudeTaskStatus::completed : ClaudeTaskStatus::pending;
        waiting.tasks.push_back(task);
    }
    auto idle = test::sessionState("i", "/home/dev/projects/docs", std::nullopt,
                                   ClaudeSessionStatus::idle(), now - std::chrono::minutes(40));
    idle.contextSamples = {test::contextSample(200000, 48000, 6000, 0.42)};
    auto ended =
        test::sessionState("e", "/home/dev/projects/infra", "main",
                           ClaudeSessionStatus::ended("logout"), now - std::chrono::hours(26));
    ended.contextSamples = {test::contextSample(200000, 182000, 9000, 7.5)};
    return {recorded, waiting, idle, ended};
}

ClaudeSummary summaryFor(const ClaudeSessionID &id, Date now)
{
    ClaudeSummary summary;
    summary.sessionID = id;
    summary.goal = "Make the checkout retry a declined card once before it gives up.";
    summary.progress = "The retry path is written and the first test passes.";
    summary.nextStep = "Cover the timeout case and run the whole suite.";
    summary.trigger = ClaudeSummaryTrigger::turnEnded;
    summary.generatedAt = now - std::chrono::seconds(20);
    return summary;
}

class SessionsScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BundledFonts::registerAll(); }

    void save(QWidget &host, const QString &name)
    {
        host.show();
        QTest::qWait(100);
        const QImage picture = host.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
        if (folder.isEmpty()) {
            return;
        }
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png")));
    }

    const std::vector<std::pair<QString, MorvanePalette>> themes{{"light", MorvanePalette::light()},
                                                                 {"dark", MorvanePalette::dark()}};
};

TEST_F(SessionsScreenshots, WorkspaceWithSeveralSessions)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        const Date now = Clock::now();
        test::SessionsWorkspaceFixture workspace(palette, [now] { return now; });
        workspace.host.setFont(
            TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        const auto states = severalSessions(now);
        const ClaudeSessionID recorded = states.front().session.id;
        workspace.presenter.setSummaryLookup(
            [recorded, now](const ClaudeSessionID &id) -> std::optional<ClaudeSummary> {
                if (id == recorded) {
                    return summaryFor(id, now);
                }
                return std::nullopt;
            });
        workspace.integration.install();
        workspace.sessions.replace(states);
        save(workspace.host, "sessions-workspace-" + name);

        // A session waiting on the user, with tasks and a cost, and no summary yet.
        workspace.sessions.select({"w"});
        save(workspace.host, "sessions-waiting-" + name);

        // Hooks edited away since the install; the tasks tab.
        test::writeBytes(workspace.installer.settingsURL, "{}\n");
        workspace.integration.refresh();
        workspace.sessions.setTab(ClaudeSessionsModel::Tab::tasks);
        save(workspace.host, "sessions-repair-" + name);
    }
}

TEST_F(SessionsScreenshots, RecordedSessionAlone)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        test::SessionsWorkspaceFixture workspace(palette);
        workspace.sessions.replace({test::recordedSession(false)});
        save(workspace.host, "sessions-recorded-" + name);
    }
}

TEST_F(SessionsScreenshots, EmptyState)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        test::SessionsWorkspaceFixture workspace(palette);
        save(workspace.host, "sessions-empty-" + name);
        workspace.presenter.setSummariesSendText(true);
        save(workspace.host, "sessions-empty-summaries-" + name);
    }
}

TEST_F(SessionsScreenshots, InstallSheetPhases)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        test::SessionsWorkspaceFixture workspace(palette);
        QWidget host;
        auto *environment = new ViewEnvironment(&host);
        environment->setPalette(palette);
        host.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        host.resize(620, 520);
        auto *sheet = new InstallSheet(
            workspace.integration, [] {}, &host);
        sheet->resize(host.size());
        save(host, "install-sheet-choices-" + name);
        workspace.integration.setCoverage(ClaudeToolCoverage::everything);
        save(host, "install-sheet-everything-" + name);
        workspace.integration.preview();
        save(host, "install-sheet-preview-" + name);
        workspace.integration.install();
        save(host, "install-sheet-installed-" + name);
        workspace.integration.setPhase(ClaudeIntegrationModel::Phase::failed(
            "Morvane could not write ~/.claude/settings.json: permission denied."));
        save(host, "install-sheet-failed-" + name);
    }
}

} // namespace
} // namespace morvane
