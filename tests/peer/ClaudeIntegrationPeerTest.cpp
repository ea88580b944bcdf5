// The integration against the real Claude Code: installed with the model into a temporary
// Claude folder, one turn run against a loopback stand-in of the Messages API, every hook
// of the turn found in the bridge's spool, and the removal giving settings.json back.

#include <unistd.h>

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
#include "platform/shared/QtText.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string apiKey = "sk-ant-test";
const std::string claudeCodeVersion = "2.1.328";
// The hooks one non-interactive turn with a Bash call fires, in a project with CLAUDE.md.
const std::set<std::string> turnEvents = {"SessionStart", "InstructionsLoaded", "UserPromptSubmit",
                                          "PreToolUse",   "PostToolUse",        "Stop",
                                          "SessionEnd"};

// Sets environment variables for the life of the object and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char *name, const std::string &value)
    {
        if (!m_saved.contains(name)) {
            const char *old = std::getenv(name);
            m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The loopback Messages API stand-in, stopped when the object goes.
class MessagesStandIn {
public:
    explicit MessagesStandIn(const fs::path &log)
    {
        m_process.setProgram("python3");
        m_process.setArguments({MORVANE_MESSAGES_STANDIN, "--log", toQString(log.string())});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~MessagesStandIn()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // The port it listens on, once it says so; none when it does not within the time.
    std::optional<int> port(std::chrono::milliseconds patience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        QByteArray output;
        while (std::chrono::steady_clock::now() < deadline) {
            m_process.waitForReadyRead(500);
            output += m_process.readAllStandardOutput();
            const auto newline = output.indexOf('\n');
            if (newline >= 0 && output.startsWith("PORT ")) {
                return output.mid(5, newline - 5).trimmed().toInt();
            }
            if (m_process.state() == QProcess::NotRunning) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

private:
    QProcess m_process;
};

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

void writeJson(const fs::path &path, const nlohmann::json &value)
{
    test::writeBytes(path, value.dump(2) + "\n");
}

TEST(ClaudeIntegrationPeer, EveryHookOfATurnReachesTheSpoolAndRemovalRestoresSettings)
{
    const char *claude = std::getenv("MORVANE_CLAUDE_CODE");
    if (claude == nullptr || *claude == '\0') {
        GTEST_SKIP() << "MORVANE_CLAUDE_CODE names no Claude Code program; `make peer` sets it";
    }
    ASSERT_EQ(::access(claude, X_OK), 0) << claude << " is not an executable program";

    test::TempDir root;
    const auto home = root / "home";
    const auto config = root / "claude-config";
    const auto data = root / "data";
    const auto project = fs::weakly_canonical(root / "project");
    for (const auto &folder : {home, config, data, project}) {
        fs::create_directories(folder);
    }
    test::writeBytes(project / "CLAUDE.md", "# Shop\n\nKeep answers short.\n");

    ScopedEnvironment environment;
    environment.set("HOME", home.string());
    environment.set("XDG_DATA_HOME", data.string());
    environment.set("CLAUDE_CONFIG_DIR", config.string());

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
    nlohmann::json trusted = {{"hasTrustDialogAccepted", true},
                              {"hasCompletedProjectOnboarding", true},
                              {"allowedTools", nlohmann::json::array()}};
    writeJson(
        config / ".claude.json",
        {{"hasCompletedOnboarding", true},
         {"lastOnboardingVersion", claudeCodeVersion},
         {"customApiKeyResponses", {{"approved", {apiKey}}, {"rejected", nlohmann::json::array()}}},
         {"projects", {{project.string(), trusted}}}});

    const auto installer = ClaudeIntegrationModel::standardInstaller(".claude");
    ASSERT_EQ(installer.settingsURL, config / "settings.json");
    ClaudeIntegrationModel model(installer, fs::path(MORVANE_BRIDGE_BINARY),
                                 [] { return Clock::now(); });
    model.setCoverage(ClaudeToolCoverage::everything);
    model.install();
    ASSERT_TRUE(model.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << model.phase().text();
    ASSERT_EQ(model.state(), ClaudeIntegrationState::installed());
    ASSERT_TRUE(fs::exists(data / "Morvane" / "morvane-bridge"));

    MessagesStandIn standIn(root / "requests.log");
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";

    QProcessEnvironment claudeEnvironment;
    claudeEnvironment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    claudeEnvironment.insert("HOME", toQString(home.string()));
    claudeEnvironment.insert("XDG_DATA_HOME", toQString(data.string()));
    claudeEnvironment.insert("CLAUDE_CONFIG_DIR", toQString(config.string()));
    claudeEnvironment.insert("ANTHROPIC_API_KEY", toQString(apiKey));
    claudeEnvironment.insert("ANTHROPIC_BASE_URL",
                             QStringLiteral("http://127.0.0.1:%1").arg(*port));
    claudeEnvironment.insert("DISABLE_AUTOUPDATER", "1");
    claudeEnvironment.insert("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");

    // The bridge ends every run within its 50 ms budget, so on a heavily loaded machine a
    // hook may be cut off before it spools; a turn is then tried again in a fresh session.
    const auto spool = data / "Morvane" / "spool";
    std::optional<std::string> session;
    std::set<std::string> seen;
    for (int attempt = 1; attempt <= 3 && !session; ++attempt) {
        QProcess turn;
        turn.setProgram(QString::fromUtf8(claude));
        turn.setArguments({"-p", "run echo hi", "--allowedTools", "Bash(echo:*)"});
        turn.setWorkingDirectory(toQString(project.string()));
        turn.setProcessEnvironment(claudeEnvironment);
        turn.setStandardInputFile(QProcess::nullDevice());
        turn.start();
        ASSERT_TRUE(turn.waitForStarted(120000)) << turn.errorString().toStdString();
        if (!turn.waitForFinished(600000)) {
            turn.kill();
            turn.waitForFinished(10000);
            FAIL() << "Claude Code did not finish its turn within ten minutes";
        }
        ASSERT_EQ(turn.exitCode(), 0) << turn.readAllStandardError().toStdString();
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
    EXPECT_EQ(model.phase(), ClaudeIntegrationModel::Phase::installed(
                                 "Removed. Your settings.json is back to how it was."));
    EXPECT_EQ(test::readBytes(config / "settings.json"), userSettings);
    EXPECT_EQ(model.state(), ClaudeIntegrationState::notInstalled());
}

} // namespace
} // namespace morvane
