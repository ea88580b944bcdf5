// The session monitor against the real Claude Code: with the integration installed and the
// application's listener up, a turn whose command fails and a compaction of that session
// travel through the real bridge, socket, coordinator and SQLite store into the sessions
// model as the events they are.

#include <unistd.h>

#include <chrono>
#include <filesystem>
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
#include "peer/PeerClaude.hpp"
#include "platform/claude/ingest/ClaudeSocketListener.hpp"
#include "platform/shared/SupportFolder.hpp"
#include "support/AwaitTask.hpp"
#include "support/FileBytes.hpp"
#include "support/ScriptedGenerator.hpp"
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

TEST(ClaudeSessionsPeer, AFailingCommandAndACompactionReachTheSessionsModel)
{
    const auto claude = test::peerClaudeProgram();
    if (!claude) {
        GTEST_SKIP() << "MORVANE_CLAUDE_CODE names no Claude Code program; `make peer` sets it";
    }
    ASSERT_EQ(::access(claude->c_str(), X_OK), 0) << *claude << " is not an executable program";

    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    test::writeBytes(folders.project / "CLAUDE.md", "# Shop\n\nKeep answers short.\n");
    ClaudeIntegrationModel integration(ClaudeIntegrationModel::standardInstaller(".claude"),
                                       fs::path(MORVANE_BRIDGE_BINARY),
                                       [] { return Clock::now(); });
    integration.setCoverage(ClaudeToolCoverage::everything);
    integration.install();
    ASSERT_TRUE(integration.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << integration.phase().text();

    test::MessagesStandIn standIn(root / "requests.log", std::nullopt, "ls missing-folder");
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    const auto environment = folders.claudeEnvironment(*port);

    // The application, over the support folder the bridge derives from the same home.
    const auto support = applicationSupportFolder();
    ASSERT_EQ(support, folders.data / "Morvane");
    ClaudeSessionsModel model;
    auto store = PersistentClaudeStore::open(support);
    ClaudeSocketListener listener((support / "bridge.sock").string());
    ClaudeIngestPolicy policy;
    policy.homeFolder = folders.home.string();
    policy.retention.window = ClaudeRetentionWindow::forever;
    auto coordinator = std::make_unique<ClaudeSessionsCoordinator>(
        model, store, policy,
        std::make_shared<ClaudeSummaryEngine>(std::make_shared<test::ScriptedGenerator>(),
                                              claudeGenerationModel));
    int storeErrors = 0;
    coordinator->setOnStoreError([&](std::exception_ptr) { ++storeErrors; });
    test::awaitTask(coordinator->start(listener, support / "spool"));
    ASSERT_TRUE(coordinator->isPumping());

    const std::set<Kind> failedTurn = {Kind::sessionStarted, Kind::promptSubmitted,
                                       Kind::toolStarted, Kind::toolFailed, Kind::turnEnded};
    const std::set<Kind> compaction = {Kind::compactStarted, Kind::compactFinished};
    // Takes what the listener delivers and whatever a hook had to spool instead.
    const auto waitFor = [&](const std::set<Kind> &wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!sessionWith(model, wanted) && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            coordinator->drainSpool(support / "spool");
            QThread::msleep(100);
        }
        return sessionWith(model, wanted);
    };

    // The bridge ends every run within its short budget, so on a loaded machine a hook may
    // be cut off before it arrives; the turn is then made again in a fresh session.
    std::optional<ClaudeSessionState> failed;
    for (int attempt = 1; attempt <= 3 && !failed; ++attempt) {
        const auto turn = test::runClaude(
            *claude, {"-p", "list the missing folder", "--allowedTools", "Bash(ls:*)"},
            folders.project, environment);
        ASSERT_EQ(turn.error, "");
        failed = waitFor(failedTurn);
    }
    ASSERT_TRUE(failed.has_value())
        << "kinds seen: " << (model.states().empty() ? "" : names(kinds(model.states()[0])));
    for (const auto &event : failed->events) {
        if (event.kind == Kind::toolFailed) {
            EXPECT_EQ(event.payload.toolName, "Bash");
            ASSERT_TRUE(event.payload.errorMessage.has_value());
            EXPECT_NE(event.payload.errorMessage->find("missing-folder"), std::string::npos)
                << *event.payload.errorMessage;
        }
    }
    EXPECT_EQ(failed->session.projectPath, folders.project.string());

    std::optional<ClaudeSessionState> compacted;
    for (int attempt = 1; attempt <= 3 && !compacted; ++attempt) {
        const auto turn = test::runClaude(*claude, {"-p", "--continue", "/compact"},
                                          folders.project, environment);
        ASSERT_EQ(turn.error, "");
        compacted = waitFor(compaction);
    }
    ASSERT_TRUE(compacted.has_value());
    ASSERT_EQ(compacted->compactions.size(), 1u);
    EXPECT_EQ(compacted->compactions[0].trigger, "manual");

    // And nothing failed on its way to the store.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (coordinator->writer().isDraining() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    coordinator.reset();
    test::awaitTask(listener.stop());
    store->waitForIdle();
    EXPECT_EQ(storeErrors, 0);
}

} // namespace
} // namespace morvane
