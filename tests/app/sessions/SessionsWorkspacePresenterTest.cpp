/*
 * Exercises the presenter behind the sessions workspace: its content, integration bar, installer
 * sheet, tabs, summaries, empty-state text and zoom. The fixture joins it to a sessions model and
 * to an integration model that works on files in a temporary folder. Tests change those models,
 * the files or a settings store, then read the presenter's answers and count its signals. Settings
 * reach the presenter only in the tests that call follow.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/support/TestSettings.hpp"
#include "support/FileBytes.hpp"
#include "support/SessionStates.hpp"
#include "support/TempDir.hpp"

using namespace morvane;

namespace {

using Bar = SessionsWorkspacePresenter::IntegrationBar;

// Starts with a settings file that holds one unrelated key and no hooks, so the first refresh
// finds the integration not installed.
struct Workspace {
    Workspace()
    {
        // The integration model is given this small script, which exits at once with 0, so the
        // tests need no built bridge program.
        test::writeBytes(folder / "bridge-build", "#!/bin/sh\nexit 0\n");
        // The temporary folder starts empty, so the directory has to exist before the settings
        // file can be written into it.
        std::filesystem::create_directories(installer.settingsURL.parent_path());
        test::writeBytes(installer.settingsURL, "{\"model\": \"opus\"}\n");
        // The state is read only after waitForIdle, because the refresh may still be running when
        // the call returns.
        integration.refresh();
        integration.waitForIdle();
    }

    // The order of these members matters: the installer's paths come from the folder, the
    // integration model is built from the installer, and the presenter takes both models.
    test::TempDir folder;
    ClaudeIntegrationInstaller installer =
        ClaudeIntegrationInstaller::standard(folder / "claude", folder / "support");
    ClaudeIntegrationModel integration{installer, folder / "bridge-build",
                                       [] { return test::at(1'740'838'502); }};
    ClaudeSessionsModel sessions;
    SessionsWorkspacePresenter presenter{sessions, integration};
};

// Expected bars are compared whole: icon, tint, text and button title. The tint names an entry of
// MorvanePalette, not a fixed colour, so it holds in both light and dark.
const Bar watching{"bolt", &MorvanePalette::positive, "Watching your Claude Code sessions.",
                   QString::fromUtf8("Manage…")};
const Bar notWatching{
    "bolt.slash", &MorvanePalette::branch,
    QString::fromUtf8("Not watching yet — these sessions will not update on their own."),
    QString::fromUtf8("Set up…")};

} // namespace

// The mapping is a static function of the state, so it is checked here without files or a fixture.
TEST(SessionsWorkspacePresenter, IntegrationBarPerInstallationState)
{
    EXPECT_EQ(SessionsWorkspacePresenter::integrationBar(ClaudeIntegrationState::notInstalled()),
              notWatching);
    EXPECT_EQ(SessionsWorkspacePresenter::integrationBar(ClaudeIntegrationState::installed()),
              watching);
    // The file changed elsewhere, the entries are intact: still watched.
    EXPECT_EQ(SessionsWorkspacePresenter::integrationBar(
                  ClaudeIntegrationState::changedSinceInstall(true)),
              watching);
    // The hooks were changed: never "watching" in green, a repair in the caution colour.
    const Bar broken = SessionsWorkspacePresenter::integrationBar(
        ClaudeIntegrationState::changedSinceInstall(false));
    // The tint is the one used for "not watching"; the button title and the text are what set the
    // two bars apart.
    EXPECT_EQ(broken.tint, &MorvanePalette::branch);
    EXPECT_EQ(broken.buttonTitle, QString::fromUtf8("Repair…"));
    EXPECT_NE(broken.text, watching.text);
}

TEST(SessionsWorkspacePresenter, BarFollowsTheRealInstallation)
{
    Workspace workspace;
    // The file on disk has only the model key at this point.
    EXPECT_EQ(workspace.presenter.integrationBar(), notWatching);
    QSignalSpy changes(&workspace.presenter, &SessionsWorkspacePresenter::integrationBarChanged);
    workspace.integration.install();
    // This is read straight after install, without a wait, so the new state must be in place when
    // install returns.
    EXPECT_EQ(workspace.presenter.integrationBar(), watching);
    EXPECT_GE(changes.count(), 1);

    // Someone takes the hooks out of settings.json by hand.
    test::writeBytes(workspace.installer.settingsURL, "{\"model\": \"opus\"}\n");
    // The edit is noticed through an explicit refresh. An installation took place but its hooks
    // are gone, so the state is changedSinceInstall(false), not notInstalled.
    workspace.integration.refresh();
    workspace.integration.waitForIdle();
    ASSERT_EQ(workspace.integration.state(), ClaudeIntegrationState::changedSinceInstall(false));
    EXPECT_EQ(workspace.presenter.integrationBar().buttonTitle, QString::fromUtf8("Repair…"));
    // Opening the sheet from it starts nothing and changes no state.
    workspace.presenter.showInstaller();
    EXPECT_TRUE(workspace.presenter.isShowingInstaller());
    // The phase is still the one left by the install call above, so neither the refresh nor the
    // sheet has reset it.
    EXPECT_TRUE(workspace.integration.phase().is(ClaudeIntegrationModel::Phase::Case::installed));
}

TEST(SessionsWorkspacePresenter, ContentSwitchKeepsTheSheet)
{
    Workspace workspace;
    auto &presenter = workspace.presenter;
    // The content depends on whether there are sessions at all, not on how many the filter lets
    // through.
    EXPECT_EQ(presenter.content(), SessionsWorkspacePresenter::Content::empty);
    QSignalSpy switches(&presenter, &SessionsWorkspacePresenter::contentChanged);
    // The sheet is opened while the content is empty and must stay open through both switches that
    // follow.
    presenter.showInstaller();

    const Date now = test::at(1'750'000'000);
    workspace.sessions.replace(
        {test::sessionState("a", "/p/a", std::nullopt, ClaudeSessionStatus::active(), now)});
    EXPECT_EQ(presenter.content(), SessionsWorkspacePresenter::Content::split);
    EXPECT_TRUE(presenter.isShowingInstaller());
    // A filter that matches nothing keeps the split.
    workspace.sessions.setFilterText("zzz");
    EXPECT_EQ(presenter.content(), SessionsWorkspacePresenter::Content::split);
    workspace.sessions.replace({});
    EXPECT_EQ(presenter.content(), SessionsWorkspacePresenter::Content::empty);
    // One switch to the split and one back to empty; the filter step in between must not add a
    // third.
    EXPECT_EQ(switches.count(), 2);
    EXPECT_TRUE(presenter.isShowingInstaller());
    presenter.closeInstaller();
    EXPECT_FALSE(presenter.isShowingInstaller());
}

TEST(SessionsWorkspacePresenter, TabsAndSummariesThroughTheLookup)
{
    Workspace workspace;
    auto &presenter = workspace.presenter;
    std::vector<QString> titles;
    // The titles are collected in the order of allTabs, so the comparison fixes the order as well
    // as the wording.
    for (const auto tab : ClaudeSessionsModel::allTabs()) {
        titles.push_back(SessionsWorkspacePresenter::tabTitle(tab));
    }
    EXPECT_EQ(titles, (std::vector<QString>{"Overview", "Context", "Tasks", "Timeline",
                                            "Instructions", "Files"}));
    // The choice is passed on to the sessions model, which holds the current tab.
    presenter.selectTab(ClaudeSessionsModel::Tab::timeline);
    EXPECT_EQ(workspace.sessions.tab(), ClaudeSessionsModel::Tab::timeline);

    // Before a lookup is set, asking for a summary gives an empty result.
    EXPECT_FALSE(presenter.summary({"a"}));
    QSignalSpy summaries(&presenter, &SessionsWorkspacePresenter::summariesChanged);
    // The lookup knows only session "a", so "b" shows that its empty answer is passed through.
    presenter.setSummaryLookup([](const ClaudeSessionID &id) -> std::optional<ClaudeSummary> {
        if (id.rawValue != "a") {
            return std::nullopt;
        }
        ClaudeSummary summary;
        summary.goal = "ship it";
        return summary;
    });
    EXPECT_EQ(presenter.summary({"a"})->goal, "ship it");
    EXPECT_FALSE(presenter.summary({"b"}));
    presenter.summariesDidChange();
    // The spy was in place before the lookup was set: setting it gives one signal and
    // summariesDidChange the other.
    EXPECT_EQ(summaries.count(), 2);
}

TEST(SessionsWorkspacePresenter, EmptyStatePromisesPrivacyOnlyWhileItHolds)
{
    Workspace workspace;
    test::TestSettings settings;
    auto &presenter = workspace.presenter;
    // Both values are set before follow, so the first text checked shows that follow reads the
    // current settings and does not wait for a change.
    settings.store().setClaudePrivacyMode(ClaudePrivacyMode::structured);
    settings.store().setGeneratesClaudeSummaries(false);
    presenter.follow(settings.store());
    EXPECT_EQ(presenter.emptyExplanation(),
              "Morvane can watch your Claude Code sessions locally.\nNothing leaves this machine.");

    // The presenter is already following the store, so the change must reach it without a second
    // call.
    settings.store().setGeneratesClaudeSummaries(true);
    EXPECT_TRUE(presenter.summariesSendText());
    EXPECT_FALSE(presenter.emptyExplanation().contains("Nothing leaves"));
    EXPECT_TRUE(presenter.emptyExplanation().contains(
        "Summaries send session text to the model through the claude tool."));

    // Metadata only: nothing is generated, so the promise holds again.
    settings.store().setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
    // Generation is still switched on here; the privacy mode alone stops the sending. Both
    // settings have to allow it.
    EXPECT_FALSE(presenter.summariesSendText());
    EXPECT_TRUE(presenter.emptyExplanation().endsWith("Nothing leaves this machine."));
}

TEST(SessionsWorkspacePresenter, ZoomFollowsTheSettings)
{
    Workspace workspace;
    test::TestSettings settings;
    workspace.presenter.follow(settings.store());
    // Follow takes over the stored zoom at once, before there is a change to react to.
    EXPECT_DOUBLE_EQ(workspace.presenter.zoom(), settings.store().sessionsZoom());
    // Created after follow, so only the change to 1.25 is counted.
    QSignalSpy zooms(&workspace.presenter, &SessionsWorkspacePresenter::zoomChanged);
    settings.store().setSessionsZoom(1.25);
    EXPECT_DOUBLE_EQ(workspace.presenter.zoom(), 1.25);
    EXPECT_EQ(zooms.count(), 1);
}
