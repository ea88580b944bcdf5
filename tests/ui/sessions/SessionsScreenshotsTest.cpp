// Pictures of the sessions workspace in a light and a dark theme: the recorded Claude Code
// session among several others, its summary, the empty state and the bar asking for a
// repair. Written as PNG files to $MORVANE_SCREENSHOTS when it is set.

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/SessionStates.hpp"
#include "ui/sessions/InstallSheet.hpp"
#include "ui/sessions/SessionsWorkspaceFixture.hpp"
#include "ui/shared/ThemeApplier.hpp"

namespace morvane {
namespace {

// The pictures' clock: a few seconds after the recorded session's last event, so its ages
// read as a user watching it live would see them.
Date recordedNow()
{
    // The clock hangs on the recording rather than on the time of the run, so the same ages come
    // out whenever the tests run.
    return test::recordedSession(true).session.lastActivityAt + std::chrono::seconds(8);
}

// Several sessions around the recorded one, ages counted back from its last activity.
std::vector<ClaudeSessionState> severalSessions(Date now)
{
    // The recording stands first in the returned list, and WorkspaceWithSeveralSessions relies on
    // that: it takes the id of the front element as the one session that has a summary. Status and
    // branch are overwritten here, so these two do not come from the recording.
    auto recorded = test::recordedSession(true);
    recorded.session.status = ClaudeSessionStatus::active();
    recorded.session.gitBranch = "checkout-retry";

    // The id "w" is the handle by which the test selects this session later, so it must stay in
    // step with the select call there. The long folder and branch names put pressure on the width
    // of the row and the header.
    auto waiting =
        test::sessionState("w", "/home/dev/projects/payments-service-with-a-long-name",
                           "feature/declined-card-retries", ClaudeSessionStatus::waiting(),
                           now - std::chrono::minutes(2));
    waiting.contextSamples = {test::contextSample(200000, 151000, 19000, 2.31)};
    // Tasks 0 and 1 are completed and 2 to 4 pending, so the session stands at two of five done.
    // Only id and status are set; the titles keep their default.
    for (int i = 0; i < 5; ++i) {
        ClaudeTask task;
        task.id = std::to_string(i);
        task.status = i < 2 ? ClaudeTaskStatus::completed : ClaudeTaskStatus::pending;
        waiting.tasks.push_back(task);
    }
    auto idle = test::sessionState("i", "/home/dev/projects/docs", std::nullopt,
                                   ClaudeSessionStatus::idle(), now - std::chrono::minutes(40));
    idle.contextSamples = {test::contextSample(200000, 48000, 6000, 0.42)};
    // Twenty-six hours takes this age past a full day, while the other sessions are minutes or
    // seconds old.
    auto ended =
        test::sessionState("e", "/home/dev/projects/infra", "main",
                           ClaudeSessionStatus::ended("logout"), now - std::chrono::hours(26));
    ended.contextSamples = {test::contextSample(200000, 182000, 9000, 7.5)};
    return {recorded, waiting, idle, ended};
}

// A long session filling its window: thousands of events across folders, tasks in every
// state, instruction files of every kind and two compactions.
ClaudeSessionState longSession(Date now)
{
    // The events, tasks, instruction files and compactions below are counted back from `now`, so
    // the caller must give the workspace a clock that returns the same instant.
    auto state = test::sessionState("long", "/home/dev/projects/payments-service", "main",
                                    ClaudeSessionStatus::active(), now);
    const std::vector<std::string> folders{"src/checkout", "src/payments/retry", "tests/checkout",
                                           "docs"};
    // Nine kinds, four folders changing after seven events each (a cycle of 28) and eleven file
    // names share no common factor. Their combinations therefore repeat only after 9 * 28 * 11 =
    // 2772 events, and the 3000 below hold each kind with each folder and file. Changing the
    // length of a list can break this.
    const std::vector<ClaudeEventKind> kinds{
        ClaudeEventKind::promptSubmitted, ClaudeEventKind::fileRead,
        ClaudeEventKind::fileEdited,      ClaudeEventKind::commandRun,
        ClaudeEventKind::testsRan,        ClaudeEventKind::turnEnded,
        ClaudeEventKind::fileWritten,     ClaudeEventKind::toolFailed,
        ClaudeEventKind::notification};
    for (int i = 0; i < 3000; ++i) {
        ClaudeEvent event;
        std::array<std::uint8_t, 16> bytes{};
        // The index is split over two bytes to keep the ids distinct, as one byte would repeat
        // after 256 events. Event 2999 gets 11 and 183, since 11 * 256 + 183 = 2999. This holds
        // for up to 65536 events.
        bytes[0] = std::uint8_t(i >> 8);
        bytes[1] = std::uint8_t(i);
        event.id = Uuid(bytes);
        event.sessionID = state.session.id;
        event.sequence = i;
        // Events lie three seconds apart in rising order, in step with `sequence`: the first is
        // 9000 seconds, or two and a half hours, before `now`, and the last is three seconds
        // before it.
        event.occurredAt = now - std::chrono::seconds(3 * (3000 - i));
        event.kind = kinds[std::size_t(i) % kinds.size()];
        // For event 40, 40 / 7 is 5 and 5 % 4 is 1, which gives src/payments/retry; 40 % 11 is 7,
        // so its path is src/payments/retry/file_7.cpp.
        const auto &folder = folders[std::size_t(i / 7) % folders.size()];
        event.payload.path = folder + "/file_" + std::to_string(i % 11) + ".cpp";
        // The path must be set before this line, because the label of the other kinds reads it
        // back through the optional. Each ninth event, starting with the first, is a prompt; event
        // 40 becomes "Step 40 on src/payments/retry/file_7.cpp".
        event.payload.label = event.kind == ClaudeEventKind::promptSubmitted
                                  ? "Make the retry survive a declined card and a timeout"
                                  : "Step " + std::to_string(i) + " on " + *event.payload.path;
        state.events.push_back(std::move(event));
    }
    const std::vector<ClaudeTaskStatus> statuses{
        ClaudeTaskStatus::inProgress, ClaudeTaskStatus::blocked,   ClaudeTaskStatus::pending,
        ClaudeTaskStatus::inferred,   ClaudeTaskStatus::completed, ClaudeTaskStatus::abandoned};
    // Going round the six statuses twice gives twelve tasks, two in each status, so a group in the
    // tasks tab can hold more than one row.
    for (std::size_t i = 0; i < statuses.size() * 2; ++i) {
        ClaudeTask task;
        task.id = std::to_string(i);
        task.title = "Task " + std::to_string(i) + ": retry the declined card path";
        task.status = statuses[i % statuses.size()];
        task.relatedFiles = {"src/payments/retry/RetryPolicy.cpp", "src/checkout/Cart.cpp",
                             "docs/retry.md"};
        // Blocked is the second status of the list, so tasks 1 and 7 carry a blocker and the
        // others leave it unset.
        if (task.status == ClaudeTaskStatus::blocked) {
            task.blocker = "waiting on the sandbox card numbers";
        }
        // Task 0 was active at `now` and each later one three minutes earlier, down to 33 minutes
        // ago for task 11.
        task.lastActivityAt = now - std::chrono::minutes(3 * i);
        state.tasks.push_back(task);
    }
    const std::vector<std::pair<ClaudeInstructionKind, std::string>> files{
        {ClaudeInstructionKind::userGlobal, "/home/dev/.claude/CLAUDE.md"},
        {ClaudeInstructionKind::project, "/home/dev/projects/payments-service/CLAUDE.md"},
        {ClaudeInstructionKind::nested,
         "/home/dev/projects/payments-service/src/payments/retry/CLAUDE.md"},
        {ClaudeInstructionKind::pathScopedRule,
         "/home/dev/projects/payments-service/.claude/rules/tests.md"},
        {ClaudeInstructionKind::skill, "/home/dev/.claude/skills/review/SKILL.md"},
        {ClaudeInstructionKind::memory, "/home/dev/.claude/projects/payments/memory.md"}};
    for (std::size_t i = 0; i < files.size(); ++i) {
        ClaudeInstructionSource source;
        source.kind = files[i].first;
        source.path = files[i].second;
        // The reason follows the position in the list, not the kind of file: even positions get
        // "session_start", odd ones "nested_traversal".
        source.loadReason = i % 2 ? "nested_traversal" : "session_start";
        // The sizes climb from 900 bytes to 900 + 1700 * 5 = 9400, so no two files show the same
        // one.
        source.byteCount = std::int64_t(900 + 1700 * i);
        // `i` is unsigned, so 60 - i has to stay above zero; with six files it runs from 60 down
        // to 55 minutes, and the first file is the one loaded earliest.
        source.loadedAt = now - std::chrono::minutes(60 - i);
        state.instructions.push_back(source);
    }
    // The first compaction is automatic, 50 minutes ago with 152300 tokens before it; the second
    // is manual, 30 minutes ago with 112300. They are added oldest first.
    for (int i = 0; i < 2; ++i) {
        ClaudeCompactSummary compaction;
        compaction.trigger = i ? "manual" : "auto";
        compaction.preTokens = 152300 - i * 40000;
        compaction.occurredAt = now - std::chrono::minutes(50 - 20 * i);
        compaction.discoveredTools = {"Bash", "Edit"};
        state.compactions.push_back(compaction);
    }
    // Samples go in oldest first. EveryTabOfALongSession appends a third, larger one after the
    // narrative has been written, so these two are the state the narrative knows.
    state.contextSamples = {test::contextSample(200000, 140000, 9000, 3.1),
                            test::contextSample(200000, 152000, 9800, 3.4)};
    state.session.lastActivityAt = now;
    return state;
}

// The text is the same whatever the id, so the lookup that calls this must decide which session
// has a summary. With the clock of recordedNow(), eight seconds past the last activity, the
// summary is twelve seconds older than that activity.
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

// Each test walks both themes and builds a new workspace for each, so a tab, a selection or an
// installation made for the light pictures does not carry over into the dark ones.
class SessionsScreenshots : public ::testing::Test {
protected:
    // Registering once for the suite is enough, since fonts belong to the process. It has to come
    // before the first picture, or text asking for a bundled face would be drawn in a substitute.
    static void SetUpTestSuite() { BundledFonts::registerAll(); }

    // The widget is shown and grabbed even when no folder is set, so an ordinary run still
    // exercises the drawing and fails on a null picture. The ASSERT leaves only this helper: the
    // calling test goes on to its next picture.
    void save(QWidget &host, const QString &name)
    {
        host.show();
        // The wait runs the event loop, so that pending layout, polish and paint events are dealt
        // with before the grab.
        QTest::qWait(100);
        const QImage picture = host.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
        if (folder.isEmpty()) {
            return;
        }
        // The result is not looked at, because a folder that could not be made shows up as a
        // failed save on the next line.
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png")));
    }

    // The first part of each pair ends the file names, which keeps the light and the dark picture
    // of one scene from overwriting each other.
    const std::vector<std::pair<QString, MorvanePalette>> themes{{"light", MorvanePalette::light()},
                                                                 {"dark", MorvanePalette::dark()}};
};

TEST_F(SessionsScreenshots, WorkspaceWithSeveralSessions)
{
    for (const auto &[name, palette] : themes) {
        // The application's theme is set before any widget of this round exists, so they are built
        // under it from the start.
        ThemeApplier::applyToApplication(palette);
        // One instant is taken and captured by value, so the waits inside save() do not move the
        // ages between one picture and the next.
        const Date now = recordedNow();
        test::SessionsWorkspaceFixture workspace(palette, [now] { return now; });
        workspace.host.setFont(
            TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        const auto states = severalSessions(now);
        const ClaudeSessionID recorded = states.front().session.id;
        // The lookup is in place before the sessions are published, so the first picture already
        // has the summary. It answers for the recorded id alone; the other three sessions get
        // nullopt.
        workspace.presenter.setSummaryLookup(
            [recorded, now](const ClaudeSessionID &id) -> std::optional<ClaudeSummary> {
                if (id == recorded) {
                    return summaryFor(id, now);
                }
                return std::nullopt;
            });
        // The installation has to precede the repair scene: emptying the settings further down
        // only counts as damage when something had been installed.
        workspace.integration.install();
        workspace.sessions.replace(states);
        save(workspace.host, "sessions-workspace-" + name);

        // A session waiting on the user, with tasks and a cost, and no summary yet.
        workspace.sessions.select({"w"});
        save(workspace.host, "sessions-waiting-" + name);

        // Hooks edited away since the install; the tasks tab.
        test::writeBytes(workspace.installer.settingsURL, "{}\n");
        workspace.integration.refresh();
        // The picture must not be taken while the check begun by refresh() is still under way, or
        // the bar could show the earlier state.
        workspace.integration.waitForIdle();
        workspace.sessions.setTab(ClaudeSessionsModel::Tab::tasks);
        save(workspace.host, "sessions-repair-" + name);
    }
}

TEST_F(SessionsScreenshots, RecordedSessionAlone)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        const Date now = recordedNow();
        test::SessionsWorkspaceFixture workspace(palette, [now] { return now; });
        // Nothing is installed and no summary lookup is set in this test, so the bar offers the
        // set-up and the detail has no summary to show.
        workspace.sessions.replace({test::recordedSession(false)});
        save(workspace.host, "sessions-recorded-" + name);
    }
}

TEST_F(SessionsScreenshots, EveryTabOfTheRecordedSession)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        const Date now = recordedNow();
        test::SessionsWorkspaceFixture workspace(palette, [now] { return now; });
        workspace.host.setFont(
            TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        workspace.integration.install();
        // Metadata only: the narrative card shows the counted facts alone.
        ContextNarrativeModel narratives(
            std::make_shared<test::ScriptedGenerator>(),
            [] { return ClaudePrivacyMode::metadataOnly; }, [] { return false; }, "/home/dev");
        // The root gets the address only, so the model has to stay in scope for all the tabs
        // pictured below.
        workspace.root->setNarrativeModel(&narratives);
        workspace.sessions.replace({test::recordedSession(true)});
        // Going over allTabs() means that a tab added to the model is pictured without a change
        // here; its raw value goes into the file name.
        for (const auto tab : ClaudeSessionsModel::allTabs()) {
            workspace.sessions.setTab(tab);
            save(workspace.host, QString::fromStdString("sessions-tab-" +
                                                        ClaudeSessionsModel::rawValue(tab) + "-") +
                                     name);
        }
    }
}

TEST_F(SessionsScreenshots, EveryTabOfALongSession)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        // The session is invented from `now` backwards, so the present time can serve here. It is
        // read once: a second reading would put the session and the panes on different clocks.
        const Date now = Clock::now();
        test::SessionsWorkspaceFixture workspace(palette, [now] { return now; });
        workspace.host.setFont(
            TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        workspace.integration.install();
        // Advice with generation switched off: the plain instructions with the note saying
        // so. A narrative written from the session, since grown past it.
        CompactAdvisorModel advisor(
            std::make_shared<test::ScriptedGenerator>(),
            [] { return ClaudePrivacyMode::structured; }, [] { return false; });
        workspace.root->setAdviceServices(&advisor, nullptr);
        auto generator = std::make_shared<test::ScriptedGenerator>();
        // The adjacent raw strings join into one JSON object with two lines. Both paths it names
        // occur in the long session: event 3 touches src/checkout/file_3.cpp and event 38
        // src/payments/retry/file_5.cpp. A change to the folder list or the path formula can leave
        // the text naming files the session never touched.
        generator->replies = {std::string(
            R"({"lines":[{"kind":"groundedIn","text":"It follows CLAUDE.md, the nested retry )"
            R"(CLAUDE.md and the test rules."},)"
            R"({"kind":"hasRead","text":"It has read src/checkout/file_3.cpp and )"
            R"(src/payments/retry/file_5.cpp closely, the rest of src/checkout in passing."}]})")};
        ContextNarrativeModel narratives(
            generator, [] { return ClaudePrivacyMode::structured; }, [] { return true; },
            "/home/dev");
        workspace.root->setNarrativeModel(&narratives);
        auto state = longSession(now);
        workspace.sessions.replace({state});
        // The order matters up to the second replace(): the context tab is open and the host
        // visible while the narrative is written, and only then does the session grow. Growing it
        // earlier would give a narrative that is up to date, and the picture would lose its point.
        workspace.sessions.setTab(ClaudeSessionsModel::Tab::context);
        workspace.host.show();
        QTest::qWait(200); // the narrative is written from the session as it stood
        state.contextSamples.push_back(test::contextSample(200000, 188000, 9800, 3.9));
        // replace() takes the full list, so the kept local state is published again with its third
        // sample added.
        workspace.sessions.replace({state});
        for (const auto tab : ClaudeSessionsModel::allTabs()) {
            workspace.sessions.setTab(tab);
            save(workspace.host, QString::fromStdString("sessions-long-" +
                                                        ClaudeSessionsModel::rawValue(tab) + "-") +
                                     name);
        }
    }
}

TEST_F(SessionsScreenshots, EmptyState)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        // No clock is passed, because without sessions there are no ages to hold still.
        test::SessionsWorkspaceFixture workspace(palette);
        save(workspace.host, "sessions-empty-" + name);
        // The setting is changed on the living workspace, so the second picture also shows that
        // the empty state follows the presenter.
        workspace.presenter.setSummariesSendText(true);
        save(workspace.host, "sessions-empty-summaries-" + name);
    }
}

TEST_F(SessionsScreenshots, InstallSheetPhases)
{
    for (const auto &[name, palette] : themes) {
        ThemeApplier::applyToApplication(palette);
        test::SessionsWorkspaceFixture workspace(palette);
        // The sheet gets a host and a view environment of its own, apart from the workspace's.
        // Declared after `workspace`, the host is destroyed first and takes the sheet with it
        // while the integration model the sheet was given still exists.
        QWidget host;
        auto *environment = new ViewEnvironment(&host);
        environment->setPalette(palette);
        host.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
        host.resize(620, 520);
        auto *sheet = new InstallSheet(
            workspace.integration, [] {}, &host);
        // The host has no layout, so the sheet would keep its own size if it were not fitted by
        // hand.
        sheet->resize(host.size());
        save(host, "install-sheet-choices-" + name);
        workspace.integration.setCoverage(ClaudeToolCoverage::everything);
        save(host, "install-sheet-everything-" + name);
        workspace.integration.preview();
        // The preview has to be complete before it is pictured, and before install() moves the
        // model on to its next phase.
        workspace.integration.waitForIdle();
        save(host, "install-sheet-preview-" + name);
        workspace.integration.install();
        save(host, "install-sheet-installed-" + name);
        // The phase is set directly instead of provoking a real write error, so the picture does
        // not depend on the file permissions of the machine.
        workspace.integration.setPhase(ClaudeIntegrationModel::Phase::failed(
            "Morvane could not write ~/.claude/settings.json: permission denied."));
        save(host, "install-sheet-failed-" + name);
    }
}

} // namespace
} // namespace morvane
