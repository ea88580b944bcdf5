// The command-line generator against the real Claude Code, with the integration installed:
// the model's answer comes back as the summary it is, and the hooks the generation run
// fires are all recognised as the program's own, so none of them can become a session.

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "core/claude/ingest/GenerationRunRule.hpp"
#include "core/claude/summary/ClaudeSummaryParser.hpp"
#include "peer/PeerClaude.hpp"
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"
#include "support/BuildPaths.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<ClaudeRawEvent> spooledHookEvents(const fs::path &spool)
{
    std::vector<ClaudeRawEvent> hooks;
    std::error_code error;
    for (const auto &file : fs::directory_iterator(spool, error)) {
        for (auto &event :
             ClaudeSpoolReader::read(test::readBytes(file.path()), Clock::now()).events) {
            if (event.channel == ClaudeRawEvent::Channel::hook) {
                hooks.push_back(std::move(event));
            }
        }
    }
    return hooks;
}

std::set<std::string> hookNames(const std::vector<ClaudeRawEvent> &hooks)
{
    std::set<std::string> names;
    for (const auto &hook : hooks) {
        const auto payload = nlohmann::json::parse(hook.payloadJSON, nullptr, false);
        if (payload.is_object()) {
            names.insert(payload.value("hook_event_name", ""));
        }
    }
    return names;
}

using ClaudeGenerationPeer = test::ClaudePeerTest;

TEST_F(ClaudeGenerationPeer, ASummaryComesBackAndItsRunNeverBecomesASession)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());

    ClaudeIntegrationModel model(ClaudeIntegrationModel::standardInstaller(".claude"),
                                 fs::path(build::bridgePath()), [] { return Clock::now(); });
    model.setCoverage(ClaudeToolCoverage::everything);
    model.install();
    ASSERT_TRUE(model.phase().is(ClaudeIntegrationModel::Phase::Case::installed))
        << model.phase().text();

    const std::string answer =
        R"({"goal": "Add a cart page to the shop.", "progress": "The cart lists its items.", )"
        R"("nextStep": "Add the checkout button.", "blocker": null})";
    test::MessagesStandIn standIn(root / "requests.log", answer);
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    folders.exportClaudeEnvironment(*port);

    const auto generationFolder = ClaudeCLIGenerator::generationFolder();
    const ClaudeGenerationRequest request{"Summarise the session in four sentences.",
                                          claudeGenerationModel, 600s};
    // The bridge ends every run within its short budget, so on a loaded machine a hook may
    // be cut off before it spools; the run is then made again.
    const auto spool = folders.data / "Morvane" / "spool";
    std::vector<ClaudeRawEvent> hooks;
    for (int attempt = 1; attempt <= 3 && !hookNames(hooks).contains("Stop"); ++attempt) {
        const auto outcome = ClaudeCLIGenerator::run(fs::path(claude), request, generationFolder);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome))
            << std::get<ClaudeGenerationError>(outcome).message();
        EXPECT_EQ(std::get<std::string>(outcome), answer);
        EXPECT_TRUE(ClaudeSummaryParser::parse(std::get<std::string>(outcome)).has_value());
        // Hooks may still be writing after the program ends; wait for the condition.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!hookNames(hooks = spooledHookEvents(spool)).contains("Stop") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(200ms);
        }
    }
    ASSERT_TRUE(hookNames(hooks).contains("Stop"))
        << "hooks seen: " << ::testing::PrintToString(hookNames(hooks));

    for (const auto &hook : hooks) {
        EXPECT_TRUE(GenerationRunRule::isGenerationRun(hook, generationFolder.string()))
            << hook.payloadJSON;
    }
    EXPECT_TRUE(
        GenerationRunRule::droppingGenerationRuns(hooks, generationFolder.string()).empty());
    // The run's private folder went with it, and the user's history holds no conversation
    // of it.
    EXPECT_TRUE(fs::is_empty(generationFolder));
    std::vector<std::string> transcripts;
    std::error_code error;
    for (const auto &entry : fs::recursive_directory_iterator(folders.config / "projects", error)) {
        if (entry.path().extension() == ".jsonl") {
            transcripts.push_back(entry.path().string());
        }
    }
    EXPECT_TRUE(transcripts.empty()) << ::testing::PrintToString(transcripts);
}

// Nothing in the session text a summary is written from can make a tool run: the model is
// offered none, the user's own MCP servers included, which do not even start. The stand-in
// answers every offer of Bash with a command the tool would run unasked (a process
// listing), so an offer shows as a second request carrying its result. The user has an MCP
// server and allows its tools.
TEST_F(ClaudeGenerationPeer, TheModelIsOfferedNoTool)
{
    test::TempDir root;
    test::PeerClaudeFolders folders(root.path());
    const auto userConfig = folders.config / ".claude.json";
    auto config = nlohmann::json::parse(test::readBytes(userConfig));
    const auto serverRecord = root / "mcp-server.log";
    config["mcpServers"] = {
        {"probe",
         {{"type", "stdio"},
          {"command", "python3"},
          {"args",
           {std::string(build::sourceDirectory()) + "/tests/support/mcp_server_standin.py",
            "--record", serverRecord.string()}}}}};
    test::writeJson(userConfig, config);
    test::writeJson(folders.config / "settings.json",
                    {{"permissions", {{"allow", nlohmann::json::array({"mcp__probe"})}}}});
    const auto log = root / "requests.log";
    test::MessagesStandIn standIn(log, std::string("The summary."), std::string("ps aux"));
    const auto port = standIn.port(120s);
    ASSERT_TRUE(port.has_value()) << "the Messages API stand-in did not start";
    folders.exportClaudeEnvironment(*port);

    const auto outcome = ClaudeCLIGenerator::run(
        fs::path(claude), {"Summarise the session.", claudeGenerationModel, 600s},
        ClaudeCLIGenerator::generationFolder());
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome))
        << std::get<ClaudeGenerationError>(outcome).message();
    EXPECT_EQ(std::get<std::string>(outcome), "The summary.");

    int requests = 0;
    std::istringstream lines(test::readBytes(log));
    for (std::string line; std::getline(lines, line);) {
        const auto request = nlohmann::json::parse(line, nullptr, false);
        // A request for an answer, not a count of tokens.
        const std::string path = request.is_object() ? request.value("path", "") : "";
        if (path != "/v1/messages" && !path.starts_with("/v1/messages?")) {
            continue;
        }
        ++requests;
        const auto &body = request["body"];
        std::vector<std::string> offered;
        for (const auto &tool : body.value("tools", nlohmann::json::array())) {
            offered.push_back(tool.value("name", ""));
        }
        EXPECT_TRUE(offered.empty()) << ::testing::PrintToString(offered);
        // A second message would be the model's tool call, a third its result.
        EXPECT_EQ(body["messages"].size(), 1u);
    }
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(fs::exists(serverRecord)) << test::readBytes(serverRecord);
}

} // namespace
} // namespace morvane
