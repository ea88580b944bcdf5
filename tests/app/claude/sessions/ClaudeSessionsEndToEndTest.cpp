// The whole road through real parts: the built bridge as a process, the listener's socket,
// the coordinator, the SQLite session store in a temporary folder and the sessions model.

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/store/PersistentClaudeStore.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "app/sessions/SessionSidebarModel.hpp"
#include "platform/claude/ingest/ClaudeSocketListener.hpp"
#include "support/AwaitTask.hpp"
#include "support/BuildPaths.hpp"
#include "support/FileBytes.hpp"
#include "support/Fixtures.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using namespace morvane::test;

namespace {

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

// One running application: store, listener, coordinator and model over a support folder.
struct Application {
    explicit Application(const std::filesystem::path &support)
        : store(PersistentClaudeStore::open(support)), listener((support / "bridge.sock").string()),
          spool(support / "spool")
    {
        ClaudeIngestPolicy policy;
        policy.retention.window = ClaudeRetentionWindow::forever;
        coordinator = std::make_unique<ClaudeSessionsCoordinator>(
            model, store, policy,
            std::make_shared<ClaudeSummaryEngine>(std::make_shared<ScriptedGenerator>(),
                                                  claudeGenerationModel));
        coordinator->setGenerationFolder(support / "generation");
        coordinator->setOnStoreError([this](std::exception_ptr) { ++errors; });
        awaitTask(coordinator->start(listener, spool));
    }
    ~Application()
    {
        waitFor([&] { return !coordinator->writer().isDraining(); }, 30000);
        awaitTask(listener.stop());
        coordinator.reset();
        store->waitForIdle();
    }

    std::size_t eventCount(const std::string &session) const
    {
        for (const auto &state : model.states())
            if (state.session.id.rawValue == session)
                return state.events.size();
        return 0;
    }

    ClaudeSessionsModel model;
    std::shared_ptr<PersistentClaudeStore> store;
    ClaudeSocketListener listener;
    std::filesystem::path spool;
    std::unique_ptr<ClaudeSessionsCoordinator> coordinator;
    int errors = 0;
};

// Runs the bridge on one payload as Claude Code would; the bridge says nothing and always
// exits 0, so whether the line arrived is for the caller to watch.
void runBridge(const std::filesystem::path &support, const std::string &payload)
{
    QProcess bridge;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MORVANE_BRIDGE_SOCKET",
                       QString::fromStdString((support / "bridge.sock").string()));
    environment.insert("MORVANE_BRIDGE_SPOOL",
                       QString::fromStdString((support / "spool").string()));
    bridge.setProcessEnvironment(environment);
    bridge.start(QString::fromUtf8(build::bridgePath()), {"--event", "hook"});
    ASSERT_TRUE(bridge.waitForStarted(30000));
    bridge.write(payload.data(), static_cast<qint64>(payload.size()));
    bridge.closeWriteChannel();
    // Processing events meanwhile: the listener hands its batches to this thread.
    ASSERT_TRUE(waitFor([&] { return bridge.state() == QProcess::NotRunning; }, 30000));
}

// Whether the bridge left lines in the spool. Only the test drains it once the application has
// started, so a line found there was spooled by the bridge run just before.
bool spoolHoldsLines(const std::filesystem::path &spool)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(spool, error))
        if (entry.is_regular_file() && entry.file_size() > 0)
            return true;
    return false;
}

} // namespace

TEST(ClaudeSessionsEndToEnd, BridgeLinesReachTheModelAndTheStoreAndSurviveARestart)
{
    TempDir support;
    const auto lines = readFixtureLines("claude-code/hook-payloads.ndjson");
    const std::string session = "a014af98-3783-4457-8705-2db267498a95";
    std::vector<ClaudeSessionState> before;
    // Set once a line may have arrived twice: sent again, or spooled by a bridge that had sent it
    // but ran out of time before the application confirmed it.
    bool twice = false;
    {
        Application app(support.path());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // On a starved machine the bridge may run out of its time budget and spool the
            // line, or lose it; a spooled line is drained, a lost one sent again.
            for (int attempt = 0; attempt < 5 && app.eventCount(session) <= i; ++attempt) {
                twice = twice || attempt > 0;
                runBridge(support.path(), lines[i] + "\n");
                twice = twice || spoolHoldsLines(app.spool);
                waitFor(
                    [&] {
                        app.coordinator->drainSpool(app.spool);
                        return app.eventCount(session) > i;
                    },
                    10000);
            }
            ASSERT_GT(app.eventCount(session), i) << "line " << i << " never arrived";
        }
        EXPECT_EQ(app.model.states().size(), 1u);
        EXPECT_EQ(app.model.states()[0].session.projectPath, "/home/dev/projects/shop");
        before = app.model.states();
        EXPECT_EQ(app.errors, 0);
    }

    // Lines the bridge spooled while the application was not running.
    const auto other = readFixtureLines("claude-code/hook-payloads-interactive.ndjson");
    std::filesystem::create_directories(support / "spool");
    writeBytes(support / "spool" / "2025-03-01.ndjson",
               R"({"v":1,"event":"hook","receivedAt":1700000000.000000,"payload":)" +
                   nlohmann::json(other.at(0)).dump() + "}\n");

    Application restarted(support.path());
    ASSERT_EQ(restarted.model.states().size(), 2u);
    EXPECT_EQ(restarted.eventCount(session), before[0].events.size());
    const auto restored =
        std::find_if(restarted.model.states().begin(), restarted.model.states().end(),
                     [&](const auto &state) { return state.session.id.rawValue == session; });
    ASSERT_NE(restored, restarted.model.states().end());
    if (!twice) {
        EXPECT_EQ(restored->events, before[0].events);
        EXPECT_EQ(restored->tasks, before[0].tasks);
    } else {
        // A line that arrived twice (sent and spooled): the model keeps the first
        // copy and the store the last, alike but for their ids and times of receipt.
        const auto restoredEvents = restored->events.toVector();
        const auto beforeEvents = before[0].events.toVector();
        ASSERT_EQ(restoredEvents.size(), beforeEvents.size());
        for (std::size_t i = 0; i < restoredEvents.size(); ++i) {
            EXPECT_EQ(restoredEvents[i].dedupeKey, beforeEvents[i].dedupeKey) << i;
            EXPECT_EQ(restoredEvents[i].payload, beforeEvents[i].payload) << i;
        }
    }
    EXPECT_EQ(restored->session.projectPath, before[0].session.projectPath);
    EXPECT_FALSE(std::filesystem::exists(support / "spool" / "2025-03-01.ndjson"));
}

TEST(ClaudeSessionsEndToEnd, ASessionFromTheBridgeAppearsInTheSidebar)
{
    TempDir support;
    const auto lines = readFixtureLines("claude-code/hook-payloads.ndjson");
    const std::string session = "a014af98-3783-4457-8705-2db267498a95";
    Application app(support.path());
    SessionSidebarModel rows(app.model);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rows.rowCount(), 0);
    for (int attempt = 0; attempt < 5 && app.eventCount(session) == 0; ++attempt) {
        runBridge(support.path(), lines.at(0) + "\n");
        waitFor(
            [&] {
                app.coordinator->drainSpool(app.spool);
                return app.eventCount(session) > 0;
            },
            10000);
    }
    const int row = rows.rowOf({session});
    ASSERT_GE(row, 1) << "the session never reached the sidebar";
    const QModelIndex index = rows.index(row);
    EXPECT_EQ(index.data().toString(), "shop");
    EXPECT_TRUE(index.data(SessionSidebarModel::SelectedRole).toBool());
    EXPECT_EQ(rows.index(0).data(SessionSidebarModel::KindRole).toInt(),
              static_cast<int>(SessionSidebarModel::RowKind::heading));
}
