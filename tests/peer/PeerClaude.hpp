#pragma once

// What every test against the real Claude Code needs: a private home, data and Claude
// folder, a trusted project, the loopback Messages API stand-in and the environment that
// points the program at it.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace morvane::test {

inline const std::string peerApiKey = "sk-ant-test";
inline const std::string peerClaudeCodeVersion = "2.1.328";

// The program MORVANE_CLAUDE_CODE names; absent when it names none.
std::optional<std::string> peerClaudeProgram();

// The base of every peer test: skipped when no program is named, failed when the named
// one cannot run; `claude` is its path.
class ClaudePeerTest : public ::testing::Test {
protected:
    void SetUp() override;
    std::string claude;
};

// Sets environment variables for the life of the object and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char *name, const std::string &value);
    ~ScopedEnvironment();

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The loopback Messages API stand-in, stopped when the object goes.
class MessagesStandIn {
public:
    // `answer` is the text the model says to a request without tools; `bashCommand` the
    // command of the Bash call it makes when offered Bash.
    // `toolSteps`, a list of {"name", "input"}, replaces the Bash call by these calls, made
    // one after another as their results come back.
    explicit MessagesStandIn(const std::filesystem::path &log,
                             const std::optional<std::string> &answer = std::nullopt,
                             const std::optional<std::string> &bashCommand = std::nullopt,
                             const std::optional<nlohmann::json> &toolSteps = std::nullopt);
    ~MessagesStandIn();
    MessagesStandIn(const MessagesStandIn &) = delete;
    MessagesStandIn &operator=(const MessagesStandIn &) = delete;

    // The port it listens on, once it says so; none when it does not within the time.
    std::optional<int> port(std::chrono::milliseconds patience);

private:
    QProcess m_process;
};

// Private folders under one root, made on construction, with the project trusted in
// .claude.json. While the object lives, HOME, XDG_DATA_HOME and CLAUDE_CONFIG_DIR name them.
class PeerClaudeFolders {
public:
    explicit PeerClaudeFolders(const std::filesystem::path &root);

    std::filesystem::path home;
    std::filesystem::path config;
    std::filesystem::path data;
    std::filesystem::path project;
    ScopedEnvironment environment;

    // What Claude Code needs to run against the stand-in on `port`, with no person.
    QProcessEnvironment claudeEnvironment(int port) const;
    // The same, set on this program's own environment, for code that starts the tool itself.
    void exportClaudeEnvironment(int port);
};

void writeJson(const std::filesystem::path &path, const nlohmann::json &value);

// One run of Claude Code in `folder` with no input; `error` is empty once it ended with 0,
// else says why not (its standard error, or that it did not start or finish in time).
struct ClaudeRun {
    std::string error;
};
ClaudeRun runClaude(const std::string &program, const QStringList &arguments,
                    const std::filesystem::path &folder, const QProcessEnvironment &environment);

} // namespace morvane::test
