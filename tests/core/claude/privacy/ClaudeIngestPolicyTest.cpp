#include "core/claude/privacy/ClaudeIngestPolicy.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"
#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/privacy/ClaudeProjectPaths.hpp"
#include "core/claude/privacy/SensitiveRedactor.hpp"
#include "support/Fixtures.hpp"

using namespace morvane;
using Mode = ClaudePrivacyMode;

namespace {

const std::string M(SensitiveRedactor::mask);

ClaudeIngestPolicy policy(Mode mode, std::vector<std::string> exclusions = {})
{
    ClaudeIngestPolicy p{.privacy = mode, .retention = {}, .homeFolder = "/home/me"};
    for (auto &pattern : exclusions) {
        p.retention.exclusions.push_back({ClaudeProjectGlob::normalForm(pattern)});
    }
    return p;
}

ClaudeEvent event(std::string session, std::uint8_t n,
                  ClaudeEventKind kind = ClaudeEventKind::commandRun)
{
    ClaudeEvent e;
    e.id = test::uuid(n);
    e.sequence = n;
    e.sessionID = {std::move(session)};
    e.kind = kind;
    e.payload.label = "label " + std::to_string(n);
    return e;
}

std::vector<std::uint8_t> sequences(const std::vector<ClaudeEvent> &events)
{
    std::vector<std::uint8_t> out;
    for (const auto &e : events) {
        out.push_back(static_cast<std::uint8_t>(e.sequence));
    }
    return out;
}

} // namespace

TEST(ClaudeIngestPolicy, RewritesEventTextPerPrivacyMode)
{
    ClaudeEvent input = event("s", 1);
    input.payload.label = "ran with GITHUB_TOKEN=ghp_0123456789abcdefABCDEF";
    input.payload.toolName = "Bash";
    input.payload.command = "curl -u admin:pw https://admin:pw@host/x";
    input.payload.errorMessage = "Authorization: Bearer abc";
    input.payload.path = "/home/me/project/main.cpp";
    input.payload.durationMs = 12;

    struct Case {
        Mode mode;
        std::string label;
        std::optional<std::string> command;
        std::optional<std::string> errorMessage;
        std::string path;
    };
    const std::vector<Case> cases{
        {Mode::metadataOnly, "", std::nullopt, std::nullopt, "~/project/main.cpp"},
        {Mode::structured, "ran with GITHUB_TOKEN=" + M,
         "curl -u admin:pw https://" + M + "@host/x", "Authorization: " + M,
         "/home/me/project/main.cpp"},
        {Mode::exactContext, input.payload.label, input.payload.command, input.payload.errorMessage,
         "/home/me/project/main.cpp"},
    };
    for (const auto &c : cases) {
        auto expected = input;
        expected.payload.label = c.label;
        expected.payload.command = c.command;
        expected.payload.errorMessage = c.errorMessage;
        expected.payload.path = c.path;
        EXPECT_EQ(policy(c.mode).permitting(input), expected) << rawValue(c.mode);
    }
}

TEST(ClaudeIngestPolicy, EnvironmentFilesLoseTheirTextInEveryMode)
{
    for (const auto mode : allCases<Mode>()) {
        ClaudeEvent input = event("s", 1, ClaudeEventKind::fileRead);
        input.payload.label = "API_URL=https://example.com";
        input.payload.command = "cat .env.local";
        input.payload.errorMessage = "denied";
        input.payload.path = "/work/app/.env.local";
        const auto out = policy(mode).permitting(input);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->payload.label, "") << rawValue(mode);
        EXPECT_FALSE(out->payload.command.has_value()) << rawValue(mode);
        EXPECT_FALSE(out->payload.errorMessage.has_value()) << rawValue(mode);
        EXPECT_EQ(out->payload.path, "/work/app/.env.local") << rawValue(mode);
    }
}

TEST(ClaudeIngestPolicy, CutsStructuredTextByCharactersBeforeRedacting)
{
    const auto cut = [](std::string label, std::string error) {
        ClaudeEvent input = event("s", 1);
        input.payload.label = std::move(label);
        input.payload.errorMessage = std::move(error);
        return *policy(Mode::structured).permitting(input);
    };
    const std::string e = "e\u0301"; // one character, three bytes
    std::string label200, error500;
    for (int i = 0; i < 200; ++i)
        label200 += e;
    for (int i = 0; i < 500; ++i)
        error500 += "x";

    auto out = cut(label200, error500);
    EXPECT_EQ(out.payload.label, label200);
    EXPECT_EQ(out.payload.errorMessage, error500);
    out = cut(label200 + "z", error500 + "y");
    EXPECT_EQ(out.payload.label, label200);
    EXPECT_EQ(out.payload.errorMessage, error500);
    // A token cut short is no longer a token: the redactor sees the shortened text.
    out = cut(std::string(190, '.') + " sk-abcdefghijklmnopqrstuvwxyz", "");
    EXPECT_EQ(out.payload.label, std::string(190, '.') + " sk-abcdef");
    out = cut("sk-abcdefghijklmnopqrstuvwxyz then " + std::string(200, '.'), "");
    EXPECT_TRUE(out.payload.label.starts_with(M + " then ")) << out.payload.label;
}

TEST(ClaudeIngestPolicy, ShortensOnlyTheWholeHomeFolderInMetadataOnlyMode)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/home/me/notes/a.md", "~/notes/a.md"},    {"/home/me", "~"},
        {"/home/megan/notes", "/home/megan/notes"}, // another user's folder
        {"/srv/home/me/x", "/srv/home/me/x"},       {"relative/path", "relative/path"},
    };
    for (const auto &[path, expected] : cases) {
        ClaudeEvent input = event("s", 1, ClaudeEventKind::fileRead);
        input.payload.path = path;
        EXPECT_EQ(policy(Mode::metadataOnly).permitting(input)->payload.path, expected) << path;
        EXPECT_EQ(policy(Mode::structured).permitting(input)->payload.path, path);
    }
}

TEST(ClaudeIngestPolicy, DropsEveryEventOfAnExcludedProject)
{
    auto start = event("secret", 1, ClaudeEventKind::sessionStarted);
    start.payload.path = "/Users/Me/Work/Secret/";
    const std::vector<ClaudeEvent> batch{start,
                                         event("open", 2),
                                         event("secret", 3),
                                         event("unseen", 4),
                                         event("secret", 5),
                                         event("open", 6)};
    ClaudeProjectPaths paths;
    paths.learn(batch);
    auto open = event("open", 0, ClaudeEventKind::cwdChanged);
    open.payload.path = "/users/me/work/secretive";
    paths.learn(open);

    const auto excluding = policy(Mode::exactContext, {"  /users/me/work/secret/ ", "/users/*/scratch"});
    const auto result = excluding.apply(batch, paths.paths());
    EXPECT_EQ(sequences(result.events), (std::vector<std::uint8_t>{2, 4, 6}));
    EXPECT_EQ(result.excludedCount, 3);
    EXPECT_EQ(result.withheldCount, 0);
    EXPECT_EQ(static_cast<std::size_t>(result.excludedCount) + result.events.size(), batch.size());

    // No exclusions, or no known paths: nothing is excluded.
    EXPECT_EQ(policy(Mode::exactContext).apply(batch, paths.paths()).events, batch);
    EXPECT_EQ(excluding.apply(batch, {}).events, batch);
}

// A session whose start the program never saw (it was not running, or restarted since)
// is recognised by the working folder every payload reports, or by its stored record.
TEST(ClaudeIngestPolicy, ExcludesSessionsWhoseStartWasMissed)
{
    const auto excluding = policy(Mode::structured, {"/home/dev/projects/shop"});
    const ClaudeSessionID id{"3d5f2ba2-f1fc-44e8-9808-67ef0151f152"};
    // The recorded turn and its status-line samples, without the SessionStart.
    std::vector<ClaudeRawEvent> raw;
    for (const auto &[file, channel] :
         {std::pair{"claude-code/hook-payloads-interactive.ndjson", ClaudeRawEvent::Channel::hook},
          std::pair{"claude-code/statusline-payloads.ndjson",
                    ClaudeRawEvent::Channel::statusLine}}) {
        for (const auto &line : test::readFixtureLines(file)) {
            ClaudeRawEvent envelope;
            envelope.channel = channel;
            envelope.payloadJSON = line;
            raw.push_back(std::move(envelope));
        }
    }
    raw.erase(raw.begin());
    std::vector<ClaudeEvent> batch;
    ClaudeProjectPaths learnt;
    for (const auto &envelope : raw) {
        auto decoded = ClaudeEventDecoder::decode(envelope, 1);
        ASSERT_TRUE(std::holds_alternative<ClaudeEvent>(decoded));
        const auto &e = std::get<ClaudeEvent>(decoded);
        learnt.learn(envelope, e);
        batch.push_back(e);
    }
    ASSERT_TRUE(learnt.paths().contains(id));
    EXPECT_EQ(excluding.apply(batch, learnt.paths()).excludedCount,
              static_cast<std::int64_t>(batch.size()));
    EXPECT_EQ(ClaudeProjectPaths::workingFolder(R"({"cwd":7})"), "");
    EXPECT_EQ(ClaudeProjectPaths::workingFolder("[1]"), "");

    // Without any working folder, the stored session's project path is enough.
    ClaudeProjectPaths seeded;
    ClaudeSession stored;
    stored.id = id;
    stored.projectPath = "/home/dev/projects/shop";
    ClaudeSession unknown;
    unknown.id = {"other"};
    seeded.seed({stored, unknown});
    EXPECT_EQ(excluding.apply(batch, seeded.paths()).excludedCount,
              static_cast<std::int64_t>(batch.size()));
    EXPECT_EQ(seeded.paths().count({"other"}), 0u);

    // Seeding never replaces what was learnt since; a later move is learnt.
    auto moved = event(id.rawValue, 99, ClaudeEventKind::cwdChanged);
    moved.payload.path = "/home/dev/elsewhere";
    seeded.learn(moved, "/home/dev/projects/shop");
    seeded.seed({stored});
    EXPECT_EQ(seeded.paths().at(id), "/home/dev/elsewhere");
    EXPECT_EQ(excluding.apply(batch, seeded.paths()).excludedCount, 0);
}
