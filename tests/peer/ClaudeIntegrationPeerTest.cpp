// The integration against the real Claude Code: installed with the model into a temporary
// Claude folder, one turn run against a loopback stand-in of the Messages API, every hook
// of the turn found in the bridge's spool, and the removal giving settings.json back.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "peer/PeerClaude.hpp"
#include "platform/shared/QtText.hpp"
#include "support/BuildPaths.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The hooks one non-interactive turn with a Bash call fires, in a project with CLAUDE.md.
const std::set<std::string> turnEvents = {"SessionStart", "InstructionsLoaded", "UserPromptSubmit",
                                          "PreToolUse",   "PostToolUse",        "Stop",
                                          "SessionEnd"};

// hook_event_name → session id for every hook line in the spool.
std::vector<std::pair<std::string, nlohmann::json>> spooledHooks(const fs::path &spool)
{
    std::vector<std::pair<std::string, nlohmann::json>> hooks;
    std::error_code error;
    for (const auto &file : fs::directory_iterator(spool, error)) {
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            const auto envelope = nlohmann::json::parse(line, nullptr, false);
            if (envelope.is_discarded() || envelope.value("event", "") != "hook") {
                continue;
            }
            const auto payload =
                nlohmann::json::parse(envelope.value("payload", ""), nullptr, false);
            if (payload.is_object()) {
                hooks.emplace_back(payload.value("hook_event_name", ""), payload);
            }
        }
    }
    return hooks;
}

// The session whose hooks include every event of the turn, if any.
std::optional<std::string> completeSession(const fs::path &spool, std::set<std::string> &seen)
{
    std::map<std::string, std::set<std::string>> events;
    for (const auto &[name, payload] : spooledHooks(spool)) {
        events[payload.value("session_id", "")].insert(name);
        seen.insert(name);
    }
    for (const auto &[session, names] : events) {
        if (std::includes(names.begin(), names.end(), turnEvents.begin(), turnEvents.end())) {
            return session;
        }
    }
    return std::nullopt;
}

using ClaudeIntegrationPeer = test::ClaudePeerTest;

TEST_F(ClaudeIntegrationPeer, EveryHookOfATurnReachesTheSpoolAndRemovalRestoresSettings)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    const auto &config = folders.config;
    const auto &data = folders.data;
    const auto &project = folders.project;
    test::writeBytes(project / "CLAUDE.md", "# Shop\n\nKeep answers short.\n");

    // The user's own settings, with a hook of their own that must keep running.
    const auto userHookLog = root / "user-hook.log";
    const std::string userSettings =
        "{\n    \"cleanupPeriodDays\": 30,\n    \"hooks\": {\n        \"Stop\": [\n"
        "            {\n                \"hooks\": [\n                    {\n"
        "                        \"type\": \"command\",\n"
        "                        \"command\": \"echo stop >> '" +
        userHookLog.string() +
        "'\"\n                    }\n                ]\n            }\n        ]\n    }\n}\n";
    test::writeBytes(config / "settings.json", userSettings);

    const auto installer = ClaudeIntegrationModel::standardInstaller(".claude");
    ASSERT_EQ(installer.settingsURL, config / "settings.json");
    ClaudeIntegrationModel model(installer, fs::path(build::bridgePath()),
                                 [] { return Clock::now(); });
    model.setCoverage(ClaudeToolCoverage::everything);
    model.install();
    ASSERT_TRUE(model.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << model.phase().text();
    ASSERT_EQ(model.state(), ClaudeIntegrationState::installed());
    ASSERT_TRUE(fs::exists(data / "Morvane" / "morvane-bridge"));

    test::MessagesStandIn standIn(root / "requests.log");
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";

    const auto claudeEnvironment = folders.claudeEnvironment(*port);

    // The bridge ends every run within its 50 ms budget, so on a heavily loaded machine a
    // hook may be cut off before it spools; a turn is then tried again in a fresh session.
    const auto spool = data / "Morvane" / "spool";
    std::optional<std::string> session;
    std::set<std::string> seen;
    for (int attempt = 1; attempt <= 3 && !session; ++attempt) {
        const auto turn =
            test::runClaude(claude, {"-p", "run echo hi", "--allowedTools", "Bash(echo:*)"},
                            project, claudeEnvironment);
        ASSERT_EQ(turn.error, "");
        // Hooks may still be writing after the program ends; wait for the condition.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!(session = completeSession(spool, seen)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(200ms);
        }
    }
    ASSERT_TRUE(session.has_value()) << "hooks seen: " << ::testing::PrintToString(seen);

    // Each hook came with its payload as Claude Code sent it.
    for (const auto &[name, payload] : spooledHooks(spool)) {
        if (payload.value("session_id", "") != *session) {
            continue;
        }
        EXPECT_EQ(payload.value("cwd", ""), project.string()) << name;
        EXPECT_FALSE(payload.value("transcript_path", "").empty()) << name;
        if (name == "UserPromptSubmit") {
            EXPECT_EQ(payload.value("prompt", ""), "run echo hi");
        }
        if (name == "PreToolUse") {
            EXPECT_EQ(payload.value("tool_name", ""), "Bash");
            EXPECT_EQ(payload["tool_input"].value("command", ""), "echo hi");
        }
    }
    EXPECT_NE(test::readBytes(userHookLog).find("stop"), std::string::npos)
        << "the user's own Stop hook did not run";

    model.uninstall();
    EXPECT_TRUE(model.phase().is(ClaudeIntegrationModel::Phase::Case::installed));
    EXPECT_TRUE(model.phase().text().starts_with("Removed. Morvane's hooks were taken out"))
        << model.phase().text();
    EXPECT_EQ(test::readBytes(config / "settings.json"), userSettings);
    EXPECT_EQ(model.state(), ClaudeIntegrationState::notInstalled());
}

} // namespace
} // namespace morvane
