#include "peer/PeerClaude.hpp"

#include <unistd.h>

#include <cstdlib>

#include "platform/shared/QtText.hpp"
#include "support/BuildPaths.hpp"
#include "support/FileBytes.hpp"

namespace morvane::test {

namespace fs = std::filesystem;

std::optional<std::string> peerClaudeProgram()
{
    const char *claude = std::getenv("MORVANE_CLAUDE_CODE");
    if (claude == nullptr || *claude == '\0') {
        return std::nullopt;
    }
    return std::string(claude);
}

void ClaudePeerTest::SetUp()
{
    const auto program = peerClaudeProgram();
    if (!program) {
        GTEST_SKIP() << "MORVANE_CLAUDE_CODE names no Claude Code program; `make peer` sets it";
    }
    claude = *program;
    ASSERT_EQ(::access(claude.c_str(), X_OK), 0) << claude << " is not an executable program";
}

void ScopedEnvironment::set(const char *name, const std::string &value)
{
    if (!m_saved.contains(name)) {
        const char *old = std::getenv(name);
        m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto &[name, value] : m_saved) {
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
}

MessagesStandIn::MessagesStandIn(const fs::path &log, const std::optional<std::string> &answer,
                                 const std::optional<std::string> &bashCommand,
                                 const std::optional<nlohmann::json> &toolSteps)
{
    const QString standin =
        QString::fromUtf8(build::sourceDirectory()) + "/tests/support/messages_api_standin.py";
    QStringList arguments{standin, "--log", toQString(log.string())};
    if (answer) {
        arguments << "--text" << toQString(*answer);
    }
    if (bashCommand) {
        arguments << "--bash-command" << toQString(*bashCommand);
    }
    if (toolSteps) {
        arguments << "--tool-steps" << toQString(toolSteps->dump());
    }
    m_process.setProgram("python3");
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
}

MessagesStandIn::~MessagesStandIn()
{
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

std::optional<int> MessagesStandIn::port(std::chrono::milliseconds patience)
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

PeerClaudeFolders::PeerClaudeFolders(const fs::path &root)
    : home(root / "home"), config(root / "claude-config"), data(root / "data"),
      project(root / "project")
{
    for (const auto &folder : {home, config, data, project}) {
        fs::create_directories(folder);
    }
    project = fs::canonical(project);
    environment.set("HOME", home.string());
    environment.set("XDG_DATA_HOME", data.string());
    environment.set("CLAUDE_CONFIG_DIR", config.string());
    const nlohmann::json trusted = {{"hasTrustDialogAccepted", true},
                                    {"hasCompletedProjectOnboarding", true},
                                    {"allowedTools", nlohmann::json::array()}};
    writeJson(config / ".claude.json",
              {{"hasCompletedOnboarding", true},
               {"lastOnboardingVersion", peerClaudeCodeVersion},
               {"customApiKeyResponses",
                {{"approved", {peerApiKey}}, {"rejected", nlohmann::json::array()}}},
               {"projects", {{project.string(), trusted}}}});
}

QProcessEnvironment PeerClaudeFolders::claudeEnvironment(int port) const
{
    QProcessEnvironment claude;
    claude.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    claude.insert("HOME", toQString(home.string()));
    claude.insert("XDG_DATA_HOME", toQString(data.string()));
    claude.insert("CLAUDE_CONFIG_DIR", toQString(config.string()));
    claude.insert("ANTHROPIC_API_KEY", toQString(peerApiKey));
    claude.insert("ANTHROPIC_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port));
    claude.insert("DISABLE_AUTOUPDATER", "1");
    claude.insert("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
    return claude;
}

void PeerClaudeFolders::exportClaudeEnvironment(int port)
{
    const auto claude = claudeEnvironment(port);
    for (const auto &name : claude.keys()) {
        environment.set(name.toUtf8().constData(), claude.value(name).toStdString());
    }
}

void writeJson(const fs::path &path, const nlohmann::json &value)
{
    writeBytes(path, value.dump(2) + "\n");
}

ClaudeRun runClaude(const std::string &program, const QStringList &arguments,
                    const fs::path &folder, const QProcessEnvironment &environment)
{
    QProcess run;
    run.setProgram(QString::fromStdString(program));
    run.setArguments(arguments);
    run.setWorkingDirectory(toQString(folder.string()));
    run.setProcessEnvironment(environment);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start();
    if (!run.waitForStarted(120000)) {
        return {run.errorString().toStdString()};
    }
    if (!run.waitForFinished(600000)) {
        run.kill();
        run.waitForFinished(10000);
        return {"Claude Code did not finish its turn within ten minutes"};
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        const auto error = run.readAllStandardError().toStdString();
        return {error.empty() ? "Claude Code failed without a word" : error};
    }
    return {};
}

} // namespace morvane::test
