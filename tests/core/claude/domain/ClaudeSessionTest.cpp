/*
 * Checks how a session derives its project name, how it and its parts are encoded, and how
 * strictly they are read back. One session with its optional parts set and one with almost none
 * mark the two ends of the encoding. Status is treated as a tagged value, an object with one key
 * that names the case, and much of the strict decoding coverage is about that shape. The session
 * id is checked last, as a hashable value encoded as plain text.
 */
#include "core/claude/domain/ClaudeSession.hpp"

#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

using namespace morvane;
using morvane::test::decodingError;
using morvane::test::roundTrip;

namespace {

// Sets the optional fields so that the encoded key list is complete and the round trip covers
// them. The model has to be present here, because a test below changes its observedAt through the
// optional.
ClaudeSession fullSession()
{
    ClaudeSession session;
    session.id = {"a014af98-3783-4457-8705-2db267498a95"};
    session.projectPath = "/home/dev/projects/shop";
    session.transcriptPath = "/home/dev/.claude/projects/-home-dev-projects-shop/a.jsonl";
    session.gitBranch = "main";
    session.worktree = ClaudeWorktree{"wt", "/home/dev/wt", "feature", "main"};
    session.repository = ClaudeRepository{"github.com", "dev", "shop"};
    session.model = Sourced<ClaudeModel>{{"claude-opus", "Opus"},
                                         ClaudeEventOrigin::statusLine(),
                                         dateFromReferenceSecondsUnchecked(5)};
    session.entrypoint = "cli";
    session.sessionKind = "interactive";
    session.permissionMode = "default";
    session.startedAt = dateFromReferenceSecondsUnchecked(1);
    session.lastActivityAt = dateFromReferenceSecondsUnchecked(9.25);
    session.endedAt = dateFromReferenceSecondsUnchecked(10);
    // The end reason is held twice, here and inside the ended status, and both are encoded.
    session.endReason = "other";
    session.lineage = ClaudeSessionLineage{{"parent-1"}, "resume"};
    session.status = ClaudeSessionStatus::ended("other");
    return session;
}

} // namespace

// Trailing slashes are dropped and the last piece of the path is the name. When the path has no
// named piece, the repository name is used, and failing that the path itself: "/" gives "shop"
// with the repository and "/" without it. A path that does have a name wins over the repository.
TEST(ClaudeSession, ProjectNameIsTheLastNamedPieceOfThePath)
{
    const ClaudeRepository repo{"github.com", "dev", "shop"};
    const ClaudeRepository unnamed{"github.com", "dev", ""};
    const struct {
        const char *path;
        std::optional<ClaudeRepository> repository;
        const char *name;
    } cases[] = {
        {"/projects/app", std::nullopt, "app"},
        {"/projects/app/", std::nullopt, "app"},
        {"/projects/app//", std::nullopt, "app"},
        {"app", std::nullopt, "app"},
        {"a/b", std::nullopt, "b"},
        {"", repo, "shop"},
        {"", std::nullopt, ""},
        {"/", repo, "shop"},
        {"/", std::nullopt, "/"},
        {"//", std::nullopt, "//"},
        {"", unnamed, ""},
        {"/projects/app", repo, "app"},
    };
    for (const auto &c : cases) {
        ClaudeSession session;
        session.projectPath = c.path;
        session.repository = c.repository;
        EXPECT_EQ(session.projectName(), c.name) << '"' << c.path << '"';
    }
}

TEST(ClaudeSession, EncodesOnlyPresentFieldsAndReadsBackEqual)
{
    // Only the id and the two times are set. The encoded text shows what is written regardless: an
    // empty projectPath and the default status, unknown, both appear, while unset optionals do
    // not.
    ClaudeSession minimal;
    minimal.id = {"s-1"};
    minimal.startedAt = dateFromReferenceSecondsUnchecked(1);
    minimal.lastActivityAt = dateFromReferenceSecondsUnchecked(2);
    EXPECT_EQ(
        codable::encodeText(minimal),
        R"({"id":"s-1","projectPath":"","startedAt":1.0,"lastActivityAt":2.0,"status":{"unknown":{}}})");
    EXPECT_EQ(roundTrip(minimal), minimal);

    const auto full = fullSession();
    const auto json = codable::encode(full);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // The whole list is compared, so the order of the keys is part of the check, not just their
    // presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "projectPath", "transcriptPath", "gitBranch",
                                              "worktree", "repository", "model", "entrypoint",
                                              "sessionKind", "permissionMode", "startedAt",
                                              "lastActivityAt", "endedAt", "endReason", "lineage",
                                              "status"}));
    EXPECT_EQ(codable::dump(json["status"]), R"({"ended":{"reason":"other"}})");
    EXPECT_EQ(codable::dump(json["lineage"]), R"({"parent":"parent-1","reason":"resume"})");
    EXPECT_EQ(roundTrip(full), full);

    // A session's equality reaches into the model's observation time, so a millisecond's
    // difference makes two otherwise equal sessions unequal.
    auto otherModelTime = full;
    otherModelTime.model->observedAt += std::chrono::milliseconds(1);
    EXPECT_NE(otherModelTime, full);
}

TEST(ClaudeSession, StatusCasesRoundTripAndCompareByReason)
{
    // ended("") is included because an empty reason must survive as a reason and not turn into a
    // missing one, which decoding refuses.
    for (const auto &status : {ClaudeSessionStatus::active(), ClaudeSessionStatus::waiting(),
                               ClaudeSessionStatus::idle(), ClaudeSessionStatus::ended(""),
                               ClaudeSessionStatus::unknown()}) {
        EXPECT_EQ(roundTrip(status), status);
    }
    EXPECT_NE(ClaudeSessionStatus::ended("a"), ClaudeSessionStatus::ended("b"));
    EXPECT_EQ(ClaudeSessionStatus(), ClaudeSessionStatus::unknown());
}

TEST(ClaudeSession, DecodesStrictly)
{
    // Has neither braces nor a status, so withStatus can append further members. The text passed
    // to it must begin with a comma, or be empty.
    const std::string base = R"("id":"s","projectPath":"/p","startedAt":1,"lastActivityAt":2)";
    const auto withStatus = [&](const std::string &rest) { return "{" + base + rest + "}"; };

    // Null optionals read as absent; unknown keys are ignored.
    const auto read = codable::decodeText<ClaudeSession>(
        withStatus(R"(,"status":{"idle":{}},"model":null,"worktree":null,"extra":[1])"));
    EXPECT_FALSE(read.model);
    EXPECT_EQ(read.status, ClaudeSessionStatus::idle());

    // A null originalBranch and a missing one must decode to equal worktrees.
    const auto worktree = codable::decodeText<ClaudeWorktree>(
        R"({"name":"w","path":"/w","branch":"b","originalBranch":null})");
    EXPECT_EQ(worktree,
              codable::decodeText<ClaudeWorktree>(R"({"name":"w","path":"/w","branch":"b"})"));
    EXPECT_FALSE(worktree.originalBranch);

    const std::string oneKey = "Invalid number of keys found, expected one.";
    EXPECT_EQ(decodingError<ClaudeSessionStatus>(R"({"idle":{},"active":{}})"), oneKey);
    // An unknown case name gives the same message as two names: "finished" is not a recognised
    // key, so the object holds none where one is expected.
    EXPECT_EQ(decodingError<ClaudeSessionStatus>(R"({"finished":{}})"), oneKey);

    // Optional means that a field may be absent or null, not that it may be malformed: a gitBranch
    // of 7 fails, and so do a repository without its name, a lineage without its reason and a
    // model without its origin and time. The last two samples are written in full because they
    // spoil the id and projectPath that base supplies. projectPath may be empty but not missing.
    for (
        const auto &json : {
            withStatus(""),                          // status missing
            withStatus(R"(,"status":{"ended":{}})"), // ended without reason
            withStatus(R"(,"status":{"ended":{"reason":1}})"),
            withStatus(R"(,"status":{"active":null})"),
            withStatus(R"(,"status":{"active":{}},"gitBranch":7)"), // optional, wrong kind
            withStatus(R"(,"status":{"active":{}},"repository":{"host":"h","owner":"o"})"),
            withStatus(R"(,"status":{"active":{}},"lineage":{"parent":"p"})"),
            withStatus(R"(,"status":{"active":{}},"model":{"value":{"id":"m","displayName":"M"}})"),
            std::string(
                R"({"id":5,"projectPath":"","startedAt":1,"lastActivityAt":2,"status":{"idle":{}}})"),
            std::string(R"({"id":"s","startedAt":1,"lastActivityAt":2,"status":{"idle":{}}})"),
        }) {
        EXPECT_FALSE(decodingError<ClaudeSession>(json).empty()) << json;
    }
}

// The repeated "a" collapses, leaving "a", "b" and the empty id, which is a value like the others.
// An id is encoded as a bare string rather than an object, and a number is not converted to one.
TEST(ClaudeSessionID, HashesAndComparesByRawValue)
{
    std::unordered_set<ClaudeSessionID> ids{{"a"}, {"b"}, {"a"}, {""}};
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(codable::encodeText(ClaudeSessionID{"s-1"}), R"("s-1")");
    EXPECT_EQ(codable::decodeText<ClaudeSessionID>(R"("")"), ClaudeSessionID{""});
    EXPECT_FALSE(decodingError<ClaudeSessionID>("1").empty());
}
