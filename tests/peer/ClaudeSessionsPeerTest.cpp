// The session monitor against the real Claude Code: with the integration installed and the
// application's listener up, a turn whose command fails and a compaction of that session
// travel through the real bridge, socket, coordinator and SQLite store into the sessions
// model as the events they are; the end of the turn has the summary engine run the real
// tool, whose answer reaches the model as the session's summary while the hooks of that
// run never become a session.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/store/PersistentClaudeStore.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "app/sessions/InstallSheetPresenter.hpp"
#include "app/sessions/TimelinePresenter.hpp"
#include "peer/PeerClaude.hpp"
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"
#include "platform/claude/generate/PrivacyGatedClaudeGenerator.hpp"
#include "platform/claude/ingest/ClaudeSocketListener.hpp"
#include "platform/shared/SupportFolder.hpp"
#include "support/AwaitTask.hpp"
#include "support/BuildPaths.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Kind = ClaudeEventKind;

std::set<Kind> kinds(const ClaudeSessionState &state)
{
    std::set<Kind> seen;
    for (const auto &event : state.events) {
        seen.insert(event.kind);
    }
    return seen;
}

std::string names(const std::set<Kind> &kinds)
{
    std::string text;
    for (const auto kind : kinds) {
        text += std::string(rawValue(kind)) + " ";
    }
    return text;
}

// The session of the model that holds every one of `wanted`, if any.
std::optional<ClaudeSessionState> sessionWith(const ClaudeSessionsModel &model,
                                              const std::set<Kind> &wanted)
{
    for (const auto &state : model.states()) {
        const auto seen = kinds(state);
        if (std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end())) {
            return state;
        }
    }
    return std::nullopt;
}

// The application's session monitor over the support folder the bridge derives from the
// same home: the SQLite store, the socket listener and the coordinator, as the program
// builds them; no retention limit.
class MonitoredSessions {
public:
    MonitoredSessions(const test::PeerClaudeFolders &folders,
                      std::shared_ptr<ClaudeGenerating> generator)
    {
        ClaudeIngestPolicy policy;
        policy.homeFolder = folders.home.string();
        policy.retention.window = ClaudeRetentionWindow::forever;
        coordinator = std::make_unique<ClaudeSessionsCoordinator>(
            model, store, policy,
            std::make_shared<ClaudeSummaryEngine>(std::move(generator), claudeGenerationModel));
    }

    // Starts listening; whether batches are now pumped.
    bool start()
    {
        test::awaitTask(coordinator->start(listener, support / "spool"));
        return coordinator->isPumping();
    }

    // Takes what the listener delivers and whatever a hook had to spool instead, until a
    // session holds every kind wanted or 30 s have passed.
    std::optional<ClaudeSessionState> waitFor(const std::set<Kind> &wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!sessionWith(model, wanted) && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            coordinator->drainSpool(support / "spool");
            QThread::msleep(100);
        }
        return sessionWith(model, wanted);
    }

    // Runs the tool until a session holds every kind wanted. The bridge ends every run
    // within its short budget, so on a loaded machine a hook may be cut off before it
    // arrives; the turn is then made again in a fresh session, three runs at most.
    std::optional<ClaudeSessionState> runUntil(const std::string &claude,
                                               const QStringList &arguments,
                                               const test::PeerClaudeFolders &folders,
                                               const QProcessEnvironment &environment,
                                               const std::set<Kind> &wanted)
    {
        std::optional<ClaudeSessionState> seen;
        for (int attempt = 1; attempt <= 3 && !seen; ++attempt) {
            const auto run = test::runClaude(claude, arguments, folders.project, environment);
            EXPECT_EQ(run.error, "");
            if (!run.error.empty()) {
                break;
            }
            seen = waitFor(wanted);
        }
        return seen;
    }

    // What the sessions seen so far hold, for a failure's message.
    std::string kindsSeen() const
    {
        return model.states().empty() ? "" : names(kinds(model.states()[0]));
    }

    // Lets the writer finish what it holds, then stops the parts in order.
    void stop()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (coordinator->writer().isDraining() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        coordinator.reset();
        test::awaitTask(listener.stop());
        store->waitForIdle();
    }

    const fs::path support = applicationSupportFolder();
    ClaudeSessionsModel model;
    std::shared_ptr<PersistentClaudeStore> store = PersistentClaudeStore::open(support);
    ClaudeSocketListener listener{(support / "bridge.sock").string()};
    std::unique_ptr<ClaudeSessionsCoordinator> coordinator;
};

using ClaudeSessionsPeer = test::ClaudePeerTest;

TEST_F(ClaudeSessionsPeer, AFailingCommandAndACompactionReachTheSessionsModel)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    test::writeBytes(folders.project / "CLAUDE.md", "# Shop\n\nKeep answers short.\n");
    ClaudeIntegrationModel integration(ClaudeIntegrationModel::standardInstaller(".claude"),
                                       fs::path(build::bridgePath()),
                                       [] { return Clock::now(); });
    integration.setCoverage(ClaudeToolCoverage::everything);
    integration.install();
    ASSERT_TRUE(integration.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << integration.phase().text();

    const std::string answer =
        R"({"goal": "List the missing folder.", "progress": "The listing failed.", )"
        R"("nextStep": "Create the folder.", "blocker": null})";
    test::MessagesStandIn standIn(root / "requests.log", answer, "ls missing-folder");
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    const auto environment = folders.claudeEnvironment(*port);
    // The summary engine's generator finds the tool on PATH and runs it against the stand-in.
    folders.exportClaudeEnvironment(*port);
    folders.environment.set("PATH", fs::path(claude).parent_path().string() + ":" +
                                        environment.value("PATH").toStdString());

    MonitoredSessions sessions(folders, std::make_shared<PrivacyGatedClaudeGenerator>(
                                            std::make_shared<ClaudeCLIGenerator>(),
                                            [] { return true; }));
    ASSERT_EQ(sessions.support, folders.data / "Morvane");
    int storeErrors = 0;
    sessions.coordinator->setOnStoreError([&](std::exception_ptr) { ++storeErrors; });
    ASSERT_TRUE(sessions.start());
    auto &summaries = sessions.coordinator->summaries();

    const std::set<Kind> failedTurn = {Kind::sessionStarted, Kind::promptSubmitted,
                                       Kind::toolStarted, Kind::toolFailed, Kind::turnEnded};
    const std::set<Kind> compaction = {Kind::compactStarted, Kind::compactFinished};
    const auto failed =
        sessions.runUntil(claude, {"-p", "list the missing folder", "--allowedTools", "Bash(ls:*)"},
                          folders, environment, failedTurn);
    ASSERT_TRUE(failed.has_value()) << "kinds seen: " << sessions.kindsSeen();
    for (const auto &event : failed->events) {
        if (event.kind == Kind::toolFailed) {
            EXPECT_EQ(event.payload.toolName, "Bash");
            ASSERT_TRUE(event.payload.errorMessage.has_value());
            EXPECT_NE(event.payload.errorMessage->find("missing-folder"), std::string::npos)
                << *event.payload.errorMessage;
        }
    }
    EXPECT_EQ(failed->session.projectPath, folders.project.string());

    // The run's end asked for a summary; it comes back through the real tool.
    const auto summaryDeadline = std::chrono::steady_clock::now() + 120s;
    while (summaries.isInFlight(failed->session.id) &&
           std::chrono::steady_clock::now() < summaryDeadline) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const auto summary = sessions.model.summary(failed->session.id);
    ASSERT_TRUE(summary.has_value())
        << (summaries.lastFailure() ? summaries.lastFailure()->message() : "no request");
    EXPECT_EQ(summary->goal, "List the missing folder.");
    // A one-shot run ends its session right after its turn: when both ends reach the
    // coordinator in one batch, the session's end names the request.
    EXPECT_TRUE(summary->trigger == ClaudeSummaryTrigger::turnEnded ||
                summary->trigger == ClaudeSummaryTrigger::sessionEnded)
        << rawValue(summary->trigger);

    const auto compacted = sessions.runUntil(claude, {"-p", "--continue", "/compact"}, folders,
                                             environment, compaction);
    ASSERT_TRUE(compacted.has_value());
    ASSERT_EQ(compacted->compactions.size(), 1u);
    EXPECT_EQ(compacted->compactions[0].trigger, "manual");

    // Only the two runs in the project became sessions: the generation run's hooks were
    // dropped at ingest.
    for (const auto &state : sessions.model.states()) {
        EXPECT_EQ(state.session.projectPath, folders.project.string());
    }

    // And nothing failed on its way to the store.
    sessions.stop();
    EXPECT_EQ(storeErrors, 0);
}

// The install sheet's own steps: its primary button, pressed until the model says the
// integration is in place, with the choices the sheet offers left as they start.
TEST_F(ClaudeSessionsPeer, InstalledThroughTheSheetsStepsATurnReachesTheSessionsModel)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    auto integration = ClaudeIntegrationModel::standard(".claude");
    ASSERT_EQ(integration->installer().settingsURL, folders.config / "settings.json");
    // `standard` looks for the bridge beside the running program; the build's is handed in.
    ClaudeIntegrationModel sheetModel(integration->installer(), fs::path(build::bridgePath()),
                                      [] { return Clock::now(); });
    using Action = InstallSheetPresenter::PrimaryAction;
    std::vector<QString> titles;
    for (int press = 0; press < 3; ++press) {
        const auto primary = InstallSheetPresenter::primary(sheetModel.phase());
        titles.push_back(primary.title);
        if (primary.action == Action::preview) {
            sheetModel.preview();
            sheetModel.waitForIdle();
        } else if (primary.action == Action::install) {
            sheetModel.install();
        } else {
            break;
        }
    }
    EXPECT_EQ(titles, (std::vector<QString>{"Show me what changes", "Install", "Back"}));
    ASSERT_TRUE(sheetModel.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << sheetModel.phase().text();
    EXPECT_EQ(sheetModel.state(), ClaudeIntegrationState::installed());
    EXPECT_EQ(InstallSheetPresenter::statusChip(sheetModel.state()).text, "installed");

    test::MessagesStandIn standIn(root / "requests.log", std::string("Done."), "echo sheet");
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    const auto environment = folders.claudeEnvironment(*port);

    MonitoredSessions sessions(folders, std::make_shared<RefusingClaudeGenerator>());
    ASSERT_TRUE(sessions.start());

    // The sheet's standard coverage records the Bash call as the command it ran.
    const std::set<Kind> turn = {Kind::sessionStarted, Kind::promptSubmitted, Kind::commandRun,
                                 Kind::turnEnded};
    const auto seen = sessions.runUntil(
        claude, {"-p", "say hi", "--allowedTools", "Bash(echo:*)"}, folders, environment, turn);
    ASSERT_TRUE(seen.has_value()) << "kinds seen: " << sessions.kindsSeen();
    EXPECT_EQ(seen->session.projectPath, folders.project.string());

    sessions.stop();
}

// The real tool sends a tool's response as an object of that tool's shape; the timeline (and
// the overview, which shows its newest rows) reads a person's line out of it: the path of
// the file read or written and what the command printed, never the object's JSON.
TEST_F(ClaudeSessionsPeer, TheTimelineLabelsReadWriteAndBashStepsWithTheirHumanLines)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    const auto notes = folders.project / "docs" / "notes.md";
    const auto result = folders.project / "out" / "result.txt";
    fs::create_directories(notes.parent_path());
    test::writeBytes(notes, "# Notes\n\nThe shop opens at nine.\n");
    fs::create_directories(result.parent_path());
    ClaudeIntegrationModel integration(ClaudeIntegrationModel::standardInstaller(".claude"),
                                       fs::path(build::bridgePath()),
                                       [] { return Clock::now(); });
    integration.setCoverage(ClaudeToolCoverage::everything);
    integration.install();
    ASSERT_TRUE(integration.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << integration.phase().text();

    const nlohmann::json steps = nlohmann::json::array(
        {{{"name", "Read"}, {"input", {{"file_path", notes.string()}}}},
         {{"name", "Write"},
          {"input", {{"file_path", result.string()}, {"content", "opens at nine\n"}}}},
         {{"name", "Bash"},
          {"input", {{"command", "echo hello from the peer"}, {"description", "Say hello"}}}}});
    test::MessagesStandIn standIn(root / "requests.log", std::string("Done."), std::nullopt, steps);
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    const auto environment = folders.claudeEnvironment(*port);

    MonitoredSessions sessions(folders, std::make_shared<RefusingClaudeGenerator>());
    ASSERT_TRUE(sessions.start());

    const std::set<Kind> turn = {Kind::fileRead, Kind::fileWritten, Kind::commandRun,
                                 Kind::turnEnded};
    const auto seen = sessions.runUntil(claude,
                                        {"-p", "read the notes, write the result, say hello",
                                         "--allowedTools", "Read", "Write", "Bash(echo:*)"},
                                        folders, environment, turn);
    ASSERT_TRUE(seen.has_value()) << "kinds seen: " << sessions.kindsSeen();
    EXPECT_EQ(test::readBytes(result), "opens at nine\n");

    std::map<std::string, QString> labels; // by the row's symbol
    for (const auto &row : TimelineRule::rows(*seen, Clock::now())) {
        EXPECT_FALSE(row.label.startsWith(QLatin1Char('{')) ||
                     row.label.startsWith(QLatin1Char('[')))
            << row.label.toStdString();
        labels[row.symbol.toStdString()] += row.label + QLatin1Char('|');
    }
    EXPECT_NE(labels["doc.text"].indexOf(QString::fromStdString(notes.string())), -1)
        << labels["doc.text"].toStdString();
    EXPECT_NE(labels["pencil"].indexOf(QString::fromStdString(result.string())), -1)
        << labels["pencil"].toStdString();
    EXPECT_NE(labels["terminal"].indexOf(QStringLiteral("hello from the peer|")), -1)
        << labels["terminal"].toStdString();
    // The overview shows the newest of the same rows.
    const auto overview = TimelineRule::rows(*seen, Clock::now(), 6);
    ASSERT_FALSE(overview.empty());
    EXPECT_EQ(overview.front().label, TimelineRule::rows(*seen, Clock::now()).front().label);

    sessions.stop();
}

} // namespace
} // namespace morvane
